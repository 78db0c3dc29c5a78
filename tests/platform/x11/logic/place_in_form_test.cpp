#include "platform/x11/logic/place_in_form.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "components/application.h"
#include "components/controls.h"
#include "components/form.h"
#include "components/image.h"
#include "drawing/printers.h"
#include "platform/headless/headless_backend.h"

namespace lumora {
namespace {

// An image in a group box in a group box in a form: the images of the X11
// backend are drawn into their form's window at this place, and only while
// it shows.
class PlaceInFormTest : public ::testing::Test {
 protected:
  PlaceInFormTest() {
    outer.SetParent(&form);
    inner.SetParent(&outer);
    image.SetParent(&inner);
    outer.SetBounds(100, 200, 400, 300);
    inner.SetBounds(10, 20, 200, 100);
    image.SetBounds(1, 2, 50, 40);
    form.Show();
  }

  HeadlessBackend backend;
  TApplication app{backend};
  TForm& form = app.Make<TForm>();
  TGroupBox& outer = form.Make<TGroupBox>();
  TGroupBox& inner = form.Make<TGroupBox>();
  TImage& image = form.Make<TImage>();
};

TEST_F(PlaceInFormTest, ItsCornerSumsTheContainersAndItShowsWhenAllOfThemAreVisible) {
  struct Case {
    const char* name;
    TControl* hidden;  // nullptr: everything visible
    bool showing;
  };
  const Case cases[] = {
      {"all visible", nullptr, true},          {"the image hidden", &image, false},
      {"its container hidden", &inner, false}, {"the outer container hidden", &outer, false},
      {"the form hidden", &form, false},
  };
  const PlaceInForm place(image);
  EXPECT_EQ(place.Form(), &form);
  for (const Case& c : cases) {
    if (c.hidden) c.hidden->Hide();
    EXPECT_EQ(place.Corner(), (TPoint{111, 222})) << c.name;
    EXPECT_EQ(place.Showing(), c.showing) << c.name;
    if (c.hidden) c.hidden->Show();
  }
  // The places are read when asked for: a container that moves moves it.
  outer.SetBounds(0, 0, 400, 300);
  EXPECT_EQ(place.Corner(), (TPoint{11, 22}));
}

TEST_F(PlaceInFormTest, AFarOffPlaceStaysFarOffAndAControlOnNoFormHasNone) {
  outer.SetBounds(INT32_MAX - 5, INT32_MIN + 5, 10, 10);
  const PlaceInForm far(image);
  EXPECT_EQ(far.Corner(), (TPoint{INT32_MAX, INT32_MIN + 5 + 20 + 2}));

  image.SetParent(nullptr);
  const PlaceInForm nowhere(image);
  EXPECT_EQ(nowhere.Form(), nullptr);
  EXPECT_EQ(nowhere.Corner(), (TPoint{1, 2}));
}

}  // namespace
}  // namespace lumora
