#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/color.h"
#include "base/geometry.h"
#include "components/types.h"
#include "drawing/line_boxes.h"

namespace lumora {

class FontEngine;
class TControl;
class TForm;
class TTimer;

// The widget a backend keeps for one control. The control holds all state;
// the peer reads it back whenever Changed names a property, and reports what
// the user did by calling the control's User* methods.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void Changed(Prop property) = 0;
  // Images only: this part of the picture changed and needs a repaint.
  virtual void Invalidate(const TRect& /*rect*/) {}
  // Images only: this part of the picture was filled with one colour.
  virtual void InvalidateFilled(const TRect& rect, TColorValue /*color*/) { Invalidate(rect); }
  // Images only: a line lit the pixels of the line from `from` to `to` inside
  // clip (the end pixel excluded); by default repainted as a few boxes along
  // it.
  virtual void InvalidateLine(TPoint from, TPoint to, const TRect& clip) {
    WalkLineInBoxes(
        from, to, clip, [](std::int32_t, std::int32_t) {},
        [this](const TRect& box) { Invalidate(box); });
  }
};

// The platform under the component layer: windows, timers, the clock, the
// screen and dialogs. One instance serves the whole program.
class Backend {
 public:
  virtual ~Backend() = default;

  virtual TSize ScreenSize() = 0;  // the primary display
  virtual std::int64_t UtcMillisecondsSinceMidnight() = 0;
  virtual std::string LongTimeText() = 0;  // local time now, user's long time format
  virtual FontEngine& Fonts() = 0;
  virtual std::string ExecutableDirectory() = 0;  // no trailing separator unless a root
  // What the window system adds around a form's client area, for a window
  // shown at that many pixels per inch.
  virtual TFrameInsets FrameInsets(TBorderStyle style, std::int32_t pixelsPerInch) = 0;
  // The density a new window is shown at, in pixels per inch: 96 is a
  // desktop at 100 %, 192 one at 200 %. Forms scale their designed layout
  // by it (design_scale.h); pictures stay in device pixels.
  virtual std::int32_t ScreenPixelsPerInch() = 0;
  // Where a window with these outer bounds may go: the work area (the
  // monitor less the desktop's panels) of the monitor that holds most of it,
  // else of the nearest. The primary screen unless a backend knows better.
  virtual TRect WorkAreaOf(const TRect& /*window*/) {
    const TSize screen = ScreenSize();
    return {0, 0, screen.Width, screen.Height};
  }

  // A repeating countdown of intervalMs (> 0) for the timer, replacing any it
  // had; each expiry calls timer.Fire() on the UI thread. Throws
  // Error("Not enough timers available") when the system refuses a timer.
  virtual void StartTimer(TTimer& timer, std::uint32_t intervalMs) = 0;
  virtual void StopTimer(TTimer& timer) = 0;

  // A widget for the control; called parents first when a form is first
  // shown. May return nullptr for controls the backend does not show.
  virtual std::unique_ptr<ControlPeer> CreatePeer(TControl& control) = 0;

  // Tells the user, and returns once the user has closed it (or the message
  // loop was asked to quit meanwhile). While a form covers the screen the
  // box leaves it what ends the full-screen run, whether or not a box is
  // open: its clicks, its pointer's movements and the Escape key (typed into
  // the box too) reach the form, and a click on the form never only closes
  // or raises the box.
  virtual void ShowMessageBox(const std::string& caption, const std::string& text,
                              TMessageIcon icon) = 0;
  // Modal colour chooser opening on color; true and the choice in color when
  // the user confirms.
  virtual bool ExecuteColorDialog(TColorValue& color) = 0;

  // Runs the message loop until QuitMessageLoop; returns at once when the
  // loop was already asked to quit.
  virtual void RunMessageLoop() = 0;
  virtual void QuitMessageLoop() = 0;

  // What ends the program when something outside it asks it to (a stop
  // signal): the application sets it (to Terminate); without one the message
  // loop quits.
  void SetStopHandler(std::function<void()> handler) { stopHandler_ = std::move(handler); }

 protected:
  // Called by a backend's event loop, never inside a signal handler.
  void RequestStop() {
    if (stopHandler_) {
      stopHandler_();
    } else {
      QuitMessageLoop();
    }
  }

 private:
  std::function<void()> stopHandler_;
};

}  // namespace lumora
