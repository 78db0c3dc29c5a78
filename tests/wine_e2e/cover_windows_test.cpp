// The cover windows of the other monitors, on the real window system: run
// under wine on a display with two monitors by monitors_e2e.sh. With only
// one monitor there is nothing to cover and every test is skipped.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "components/application.h"
#include "components/form.h"
#include "components/image.h"
#include "platform/win32/monitor_covers.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_peer.h"

namespace lumora {

// These tests show a borderless form over the primary monitor and check the cover windows the
// backend puts on the other ones. The fixture reads the monitor layout first, then shows the form.
// Each test finds the covers through the system's own window list, not through the backend, and
// compares them with that layout. Messages are sent straight to a window of the same thread, so
// its procedure has run by the time the call returns and no message loop is needed.
void PrintTo(const TRect& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// data is the address of the vector in Covers(), which outlives the enumeration because
// EnumThreadWindows returns after the last callback.
BOOL CALLBACK AddCover(HWND hwnd, LPARAM data) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  // A hidden cover is left out, so an empty result alone does not tell hidden from destroyed.
  if (std::wstring(name) == L"LumoraCover" && IsWindowVisible(hwnd))
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
  // FALSE would end the enumeration at the first cover.
  return TRUE;
}

// The visible covers of this thread.
std::vector<HWND> Covers() {
  std::vector<HWND> covers;
  EnumThreadWindows(GetCurrentThreadId(), AddCover, reinterpret_cast<LPARAM>(&covers));
  return covers;
}

TRect RectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right, r.bottom};
}

// Whether lower comes after upper in the stacking order, top first.
bool Beneath(HWND lower, HWND upper) {
  // The walk starts just below upper, so a window is not beneath itself, and it ends at null below
  // the lowest window.
  for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (w == lower) return true;
  return false;
}

class CoverWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = SystemMonitorLayout();
    // Skipping here returns from SetUp before the form is shown, and the test body does not run.
    if (layout.Covers.empty()) GTEST_SKIP() << "one monitor: nothing to cover";
    // The image a little inside the form, so that positions relative to it
    // differ from the form's.
    form->SetBorderStyle(TBorderStyle::bsNone);
    image->SetParent(form);
    // The size shrinks by the same offset, so the image's right and bottom edges still meet the
    // screen's: 5 + (width - 5) = width.
    image->SetBounds(5, 7, Screen->Width() - 5, Screen->Height() - 7);
    FullScreen();
    form->Show();
    formWindow = WindowOf(*form);
    ASSERT_NE(formWindow, nullptr);
  }

  void FullScreen() {
    form->SetBorderStyle(TBorderStyle::bsNone);
    form->SetBounds(0, 0, Screen->Width(), Screen->Height());
  }

  // The order of these members matters: app holds on to *backend, so backend must be built before
  // it and destroyed after it.
  std::unique_ptr<Backend> backend = CreateWin32Backend();
  TApplication app{*backend};
  TForm* form = &app.Make<TForm>();
  TImage* image = &form->Make<TImage>();
  MonitorLayout layout;
  HWND formWindow = nullptr;
};

TEST_F(CoverWindowsTest, EveryOtherMonitorIsCoveredBeneathTheForm) {
  EXPECT_EQ(RectOf(formWindow), layout.Primary);
  const std::vector<HWND> covers = Covers();
  ASSERT_EQ(covers.size(), layout.Covers.size());
  for (HWND cover : covers) {
    const TRect at = RectOf(cover);
    EXPECT_NE(std::find(layout.Covers.begin(), layout.Covers.end(), at), layout.Covers.end());
    const LONG_PTR exStyle = GetWindowLongPtrW(cover, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_NOACTIVATE);
    EXPECT_TRUE(Beneath(cover, formWindow));
    EXPECT_EQ(SendMessageW(cover, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(cover),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    // No pointer over it.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // The arrow set just before makes sure that a null cursor read back is the cover's answer and
    // not a leftover.
    SendMessageW(cover, WM_SETCURSOR, reinterpret_cast<WPARAM>(cover),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), nullptr);
  }
}

TEST_F(CoverWindowsTest, InputOnACoverIsInputOnTheForm) {
  std::vector<std::pair<std::int32_t, std::int32_t>> moves;
  int clicks = 0;
  std::string keys;
  image->OnMouseMove = [&](std::int32_t x, std::int32_t y) { moves.emplace_back(x, y); };
  form->OnClick = [&] { ++clicks; };
  form->OnKeyPress = [&](char& key) { keys += key; };
  const std::vector<HWND> covers = Covers();
  ASSERT_FALSE(covers.empty());
  HWND cover = covers.front();
  const TRect at = RectOf(cover);

  SendMessageW(cover, WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
  SendMessageW(cover, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
  // For a cover at left 1920, top 0, the point (10, 20) is (1930, 20) on the form and (1925, 13)
  // from the image's corner; (0, 0) gives (1915, -7).
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected{
      {at.left + 10 - 5, at.top + 20 - 7}, {at.left - 5, at.top - 7}};
  EXPECT_EQ(moves, expected);

  SendMessageW(cover, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  SendMessageW(cover, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
  EXPECT_EQ(clicks, 1);

  SendMessageW(cover, WM_CHAR, '+', 0);
  // 27 is Escape, the \x1b expected below.
  SendMessageW(cover, WM_CHAR, 27, 0);
  EXPECT_EQ(keys, "+\x1b");
}

// A press and a release make a click only on one window, whichever of the
// form's windows they come to: there is one mouse, and one press at a time.
TEST_F(CoverWindowsTest, AClickIsAPressAndAReleaseOnOneWindow) {
  int formClicks = 0;
  int imageClicks = 0;
  form->OnClick = [&] { ++formClicks; };
  image->OnClick = [&] { ++imageClicks; };
  const std::vector<HWND> covers = Covers();
  ASSERT_FALSE(covers.empty());
  HWND cover = covers.front();
  HWND imageWindow = WindowOf(*image);
  struct Case {
    const char* name;
    HWND press;
    HWND release;
    int formClicks;
    int imageClicks;
  };
  // (1, 1) of the form's window is outside the image, which starts at (5, 7).
  const Case cases[] = {
      {"on a cover", cover, cover, 1, 0},
      {"on the image", imageWindow, imageWindow, 0, 1},
      {"on the form", formWindow, formWindow, 1, 0},
      {"from a cover to the form", cover, formWindow, 0, 0},
      {"from the image to a cover", imageWindow, cover, 0, 0},
      {"from the form to the image", formWindow, imageWindow, 0, 0},
  };
  for (const Case& c : cases) {
    formClicks = imageClicks = 0;
    SendMessageW(c.press, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SendMessageW(c.release, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(formClicks, c.formClicks) << c.name;
    EXPECT_EQ(imageClicks, c.imageClicks) << c.name;
  }
  ReleaseCapture();
}

TEST_F(CoverWindowsTest, ClickThatHidesTheFormTakesTheCoversAway) {
  // The cover goes while it handles its own click.
  form->OnClick = [&] { form->Hide(); };
  const std::vector<HWND> covers = Covers();
  ASSERT_FALSE(covers.empty());
  HWND cover = covers.front();
  SendMessageW(cover, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  SendMessageW(cover, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(Covers().empty());
  // A cover that was merely hidden would pass the check above; this one needs the window
  // destroyed.
  EXPECT_FALSE(IsWindow(cover));
}

TEST_F(CoverWindowsTest, CoversComeAndGoWithTheFullScreenLayout) {
  form->Hide();
  EXPECT_TRUE(Covers().empty()) << "hidden";
  form->Show();
  EXPECT_EQ(Covers().size(), layout.Covers.size()) << "shown again";
  // The border style alone changes here, with no new bounds set, and that must be enough to remove
  // the covers.
  form->SetBorderStyle(TBorderStyle::bsSizeable);
  EXPECT_TRUE(Covers().empty()) << "windowed";
  FullScreen();
  EXPECT_EQ(Covers().size(), layout.Covers.size()) << "full screen again";
}

TEST_F(CoverWindowsTest, DisplayChangeKeepsTheCoversOnTheLayout) {
  const std::vector<HWND> before = Covers();
  // The message carries the color depth and the present size, so the layout stays as it was and
  // the same handles must come back.
  SendMessageW(formWindow, WM_DISPLAYCHANGE, 32,
               MAKELPARAM(layout.Primary.Width(), layout.Primary.Height()));
  const std::vector<HWND> after = Covers();
  EXPECT_EQ(after, before);  // the same windows, moved where needed
  for (HWND cover : after) {
    const TRect at = RectOf(cover);
    EXPECT_NE(std::find(layout.Covers.begin(), layout.Covers.end(), at), layout.Covers.end());
  }
}

}  // namespace
}  // namespace lumora
