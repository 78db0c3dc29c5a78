/*
 * Checks the order in which the keyboard focus moves through a form of nested controls. The
 * fixture builds one small window, and the tests ask TabStops for the whole list of stops and
 * NextTabStop for a single step from a given control. Both walk the parents' containers in tab
 * order and leave out what cannot take the focus.
 */
#include "components/tab_order.h"

#include <gtest/gtest.h>

#include "components/application.h"
#include "components/controls.h"
#include "components/form.h"
#include "components/image.h"
#include "platform/headless/headless_backend.h"

namespace lumora {
namespace {

// A window like the options panel: a group box holding controls whose
// keyboard order differs from their creation order, with controls that never
// take the focus in between.
class TabOrderTest : public ::testing::Test {
 protected:
  // The form owns every control made here, whichever container becomes its parent.
  template <class T>
  T* Add(TWinControl* parent, std::int32_t tab) {
    auto* c = &form->Make<T>();
    c->SetParent(parent);
    c->SetTabOrder(tab);
    return c;
  }

  HeadlessBackend backend;
  TApplication app{backend};
  // The initialisers below use the form, and the box as a parent, so both must be declared before
  // the controls inside them.
  TForm* form = &app.Make<TForm>();
  TGroupBox* box = Add<TGroupBox>(form, 0);
  TStaticText* label = Add<TStaticText>(box, 0);
  TEdit* edit2 = Add<TEdit>(box, 3);
  TEdit* edit1 = Add<TEdit>(box, 1);
  TCheckBox* check = Add<TCheckBox>(box, 2);
  TButton* untabbed = Add<TButton>(box, -1);
  TImage* image = Add<TImage>(form, 1);
  TButton* outside = Add<TButton>(form, 2);
};

TEST_F(TabOrderTest, StopsFollowTabOrderInsideEachContainer) {
  // The box has tab order 0, so its contents come before the button outside. Within it, orders 1,
  // 2 and 3 go first and the control with -1 comes last; the label and the image are no stops.
  EXPECT_EQ(TabStops(*form), (std::vector<TControl*>{edit1, check, edit2, untabbed, outside}));
}

TEST_F(TabOrderTest, HiddenOrDisabledControlsAndTheirContentsAreSkipped) {
  check->SetEnabled(false);
  outside->Hide();
  EXPECT_EQ(TabStops(*form), (std::vector<TControl*>{edit1, edit2, untabbed}));
  // The controls in the box are not hidden themselves; hiding their container is enough to drop
  // them.
  box->Hide();  // the full-screen layout: nothing is left to focus
  EXPECT_TRUE(TabStops(*form).empty());
  EXPECT_EQ(NextTabStop(*form, form, true), nullptr);
}

TEST_F(TabOrderTest, NextAndPreviousGoRoundTheWindow) {
  // Both ends wrap round: forward from the last stop gives the first, and back from the first
  // gives the last. Starting from the form or from null counts as starting outside the list.
  const struct {
    const TControl* from;
    bool forward;
    const TControl* expected;
  } cases[] = {
      {edit1, true, check},    {check, true, edit2},  {outside, true, edit1},
      {edit1, false, outside}, {edit2, false, check}, {form, true, edit1},
      {form, false, outside},  {label, true, edit1},  {nullptr, true, edit1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextTabStop(*form, c.from, c.forward), c.expected)
        << "from " << (c.from ? c.from->TabOrder() : -2) << (c.forward ? " forward" : " back");
  }
}

}  // namespace
}  // namespace lumora
