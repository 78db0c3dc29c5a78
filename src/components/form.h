#pragma once
#include <functional>

#include "components/component.h"
#include "drawing/argb_image.h"
#include "drawing/raster.h"

namespace lumora {

// Two pictures of one icon, 32 x 32 and 16 x 16, with their transparency.
struct TIcon {
  ArgbImage Large;
  ArgbImage Small;
  bool Empty() const { return Large.Width == 0 && Small.Width == 0; }
};

// A top-level window. Its bounds are the outer bounds; the client area is
// what the border style leaves inside. OnResize fires, synchronously, every
// time the client size changes, however it changed.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);  // keeps the outer size
  std::int32_t ClientWidth() const;
  std::int32_t ClientHeight() const;
  void SetClientSize(std::int32_t width, std::int32_t height);
  // A borderless form at the screen's corner with the screen's size: the
  // full-screen layout, which the backends keep above every other window.
  bool CoversScreen(const TSize& screen) const;

  // The density the window is shown at, in pixels per inch (96 is 100 %):
  // the screen's when the form is made, then what the backend reports.
  std::int32_t PixelsPerInch() const override { return pixelsPerInch_; }

  TIcon Icon;

  std::function<void()> OnCreate;
  std::function<void()> OnResize;
  std::function<void()> OnClose;
  std::function<void(char& key)> OnKeyPress;
  std::function<void()> OnClick;

  // A form's own design also decides the density it is shown at and its
  // place: the desktop's density, but no more than lets the whole window fit
  // the work area of the monitor it opens on (design_scale.h), and inside
  // that area, moved in where the scaled design position would leave it.
  // Set before the form's controls, so that they take the same density.
  void SetDesignBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                       std::int32_t height) override;

  // Showing a form creates its widgets the first time.
  void SetVisible(bool v) override;
  // Runs OnClose, hides the window; closing the main form ends the program.
  void Close();

  // What the user did, as the backend reports it. Errors raised by the
  // handlers go to the application object.
  void UserResized(std::int32_t clientWidth, std::int32_t clientHeight);
  void UserMoved(std::int32_t left, std::int32_t top);
  // The window is now shown at another density (moved to a monitor of
  // another scale, or the desktop's scale changed), in the outer bounds the
  // system suggests for it: every designed control and font is scaled
  // anew, and OnResize fires once, as the layout depends on both.
  void UserDpiChanged(std::int32_t pixelsPerInch, const TRect& suggested);
  void UserKeyPress(char key);
  void UserClick();
  void UserCloseRequest();

  bool IsWindowed() const override { return true; }

 protected:
  void BoundsChanged(const TRect& old) override;
  // Runs OnCreate; a derived form calls it at the end of its constructor,
  // once its components exist.
  void DoCreate();

 private:
  TFrameInsets Insets() const;
  void FireResizeIfClientChanged(std::int32_t oldClientW, std::int32_t oldClientH);
  void FireResize();

  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  std::int32_t pixelsPerInch_;
  bool realized_ = false;
  bool rescaling_ = false;
};

}  // namespace lumora
