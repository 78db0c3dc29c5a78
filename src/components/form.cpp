/*
 * Runs a top-level window: its outer bounds, client size, density and events. Reports from the
 * backend enter through the User methods, which go through the same setters as program code or
 * dispatch a handler directly. Bounds changes come back through BoundsChanged, which fires
 * OnResize only if the client size differs; a density change suspends that and fires once at the
 * end. The frame insets depend on both border style and density, so they are asked for anew each
 * time.
 */
#include "components/form.h"

#include <algorithm>

#include "components/application.h"
#include "components/design_scale.h"

namespace lumora {

// Application and its backend must exist already, as the density is read from them. FormCreated
// runs before the constructor of a derived form has begun its own body, so that form's components
// do not exist yet.
TForm::TForm(TComponent* owner)
    : TWinControl(owner), pixelsPerInch_(Application->GetBackend().ScreenPixelsPerInch()) {
  InitVisible(false);
  if (auto* app = dynamic_cast<TApplication*>(owner)) app->FormCreated(this);
}

TFrameInsets TForm::Insets() const {
  return Application->GetBackend().FrameInsets(borderStyle_, pixelsPerInch_);
}

std::int32_t TForm::ClientWidth() const {
  const TFrameInsets in = Insets();
  return std::max(Width() - in.Left - in.Right, 0);
}

std::int32_t TForm::ClientHeight() const {
  const TFrameInsets in = Insets();
  return std::max(Height() - in.Top - in.Bottom, 0);
}

bool TForm::CoversScreen(const TSize& screen) const {
  return borderStyle_ == TBorderStyle::bsNone && Left() == 0 && Top() == 0 &&
         Width() == screen.Width && Height() == screen.Height;
}

// Adds the insets that ClientWidth and ClientHeight take off: a client width of 300 with 8 pixels
// on either side makes an outer width of 316.
void TForm::SetClientSize(std::int32_t width, std::int32_t height) {
  const TFrameInsets in = Insets();
  SetBounds(Left(), Top(), width + in.Left + in.Right, height + in.Top + in.Bottom);
}

void TForm::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  // The old client size must be measured before the style changes, since the insets follow the
  // style while the outer size stays.
  const std::int32_t oldW = ClientWidth();
  const std::int32_t oldH = ClientHeight();
  borderStyle_ = style;
  NotifyPeer(Prop::BorderStyle);
  FireResizeIfClientChanged(oldW, oldH);
}

// Old and new size are both reduced by the current insets, so a plain move compares equal and
// fires nothing.
void TForm::BoundsChanged(const TRect& old) {
  if (rescaling_) return;  // UserDpiChanged fires the resize itself
  const TFrameInsets in = Insets();
  FireResizeIfClientChanged(std::max(old.Width() - in.Left - in.Right, 0),
                            std::max(old.Height() - in.Top - in.Bottom, 0));
}

void TForm::FireResizeIfClientChanged(std::int32_t oldClientW, std::int32_t oldClientH) {
  if (ClientWidth() == oldClientW && ClientHeight() == oldClientH) return;
  FireResize();
}

void TForm::FireResize() {
  Application->Dispatch(*this, "OnResize", [this] {
    if (OnResize) OnResize();
  });
}

void TForm::SetDesignBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                            std::int32_t height) {
  Backend& backend = Application->GetBackend();
  const TRect designed{left, top, ClampToInt32(std::int64_t(left) + std::max(width, 0)),
                       ClampToInt32(std::int64_t(top) + std::max(height, 0))};
  // The monitor is chosen by where the design would land at the present density, before that
  // density is fitted to its area.
  const TRect area = backend.WorkAreaOf(ScaleDesignRect(designed, pixelsPerInch_));
  const std::int32_t fitting = FittingPixelsPerInch(pixelsPerInch_, designed, area);
  if (fitting != pixelsPerInch_) {
    pixelsPerInch_ = fitting;
    // Controls and fonts already designed follow the new density here; the form's own bounds
    // follow in the next call.
    ApplyDesignInside(pixelsPerInch_);
  }
  // Stores the design and applies it at PixelsPerInch, which already returns the fitted density.
  TControl::SetDesignBounds(left, top, width, height);
  const TRect scaled{Left(), Top(), Left() + Width(), Top() + Height()};
  const TRect placed = PlaceInside(scaled, backend.WorkAreaOf(scaled));
  // Moves the window without touching the stored design, so a later density change still starts
  // from the designed size.
  SetBounds(placed.left, placed.top, placed.Width(), placed.Height());
}

void TForm::SetVisible(bool v) {
  if (v && !realized_) {
    // Set before the peers are made, so a nested call does not realize the form twice. The peers
    // exist before the base setter runs and so hear of the change to visible.
    realized_ = true;
    Realize(Application->GetBackend());
  }
  TControl::SetVisible(v);
}

void TForm::DoCreate() {
  Application->Dispatch(*this, "OnCreate", [this] {
    if (OnCreate) OnCreate();
  });
}

void TForm::Close() {
  // The window closes even when the close handler fails: its error is shown,
  // but a failing handler must not keep a full-screen window on the screen.
  Application->Dispatch(*this, "OnClose", [this] {
    if (OnClose) OnClose();
  });
  Hide();
  // Comes after the handler and the hiding, so the main form is already hidden when the program is
  // told to end.
  if (Application->MainForm() == this) Application->Terminate();
}

void TForm::UserResized(std::int32_t clientWidth, std::int32_t clientHeight) {
  SetClientSize(clientWidth, clientHeight);
}

void TForm::UserMoved(std::int32_t left, std::int32_t top) {
  SetBounds(left, top, Width(), Height());
}

void TForm::UserDpiChanged(std::int32_t pixelsPerInch, const TRect& suggested) {
  // The same rule as at the start: a density that would not let the window
  // fit where it is now is lowered, and the window is then its design at
  // that density, inside the work area (else it goes where the system
  // suggests, which may be half off while the user drags it).
  TRect bounds = suggested;
  // A form that was never given design bounds takes the suggested density and bounds as they are.
  if (const std::optional<TRect>& designed = DesignBounds()) {
    const TRect area = Application->GetBackend().WorkAreaOf(suggested);
    const std::int32_t fitting = FittingPixelsPerInch(pixelsPerInch, *designed, area);
    if (fitting != pixelsPerInch) {
      pixelsPerInch = fitting;
      const TRect scaled = ScaleDesignRect(*designed, fitting);
      bounds = PlaceInside({suggested.left, suggested.top, suggested.left + scaled.Width(),
                            suggested.top + scaled.Height()},
                           area);
    }
  }
  // With the density unchanged nothing needs scaling, and SetBounds fires OnResize by the usual
  // comparison. This is also the way out when fitting brings the new density back to the present
  // one.
  if (pixelsPerInch == pixelsPerInch_) {
    SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return;
  }
  pixelsPerInch_ = pixelsPerInch;
  {
    // Holds back the resize that SetBounds would fire through BoundsChanged. The destructor clears
    // the flag even if a call in this block throws; otherwise later bounds changes would fire no
    // OnResize.
    struct Rescaling {
      bool& flag;
      explicit Rescaling(bool& f) : flag(f) { flag = true; }
      ~Rescaling() { flag = false; }
    } rescaling(rescaling_);
    ApplyDesignInside(pixelsPerInch);
    SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
  }
  // Fires even if the client size came out the same, because fonts and controls may have changed
  // scale.
  FireResize();
}

void TForm::UserKeyPress(char key) {
  Application->Dispatch(*this, "OnKeyPress", [this, key] {
    // The handler takes a reference, and the captured key is const inside the lambda, so it gets a
    // local copy; what it writes there ends with the call.
    char k = key;
    if (OnKeyPress) OnKeyPress(k);
  });
}

void TForm::UserClick() {
  Application->Dispatch(*this, "OnClick", [this] {
    if (OnClick) OnClick();
  });
}

void TForm::UserCloseRequest() { Close(); }

}  // namespace lumora
