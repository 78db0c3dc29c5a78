#pragma once
// A form's window in the full-screen run: a top window of its own at the
// form's place on the screen (a form as large as the screen covers it, a
// smaller one is a dialog above it) with the form's caption and cursor,
// shown while the form is visible, and the writer its images are put on it
// with. Xlib types stay out of the header.
#include <cstdint>
#include <memory>

#include "platform/x11/x11_target.h"
#include "platform/x11/x11_top_window.h"

struct _XDisplay;

namespace lumora {

class X11OwnWindowsTarget;

class X11OwnFormWindow final : public X11FormWindow {
 public:
  // form: the peer being made, of which only the form is read here.
  X11OwnFormWindow(X11OwnWindowsTarget& target, ::_XDisplay* display, X11FormPeer& form);
  ~X11OwnFormWindow() override;

  X11ImageWriter& Writer() override { return *writer_; }
  bool Shown() const override { return window_.Shown(); }
  void Changed(Prop property) override;

  X11FormPeer& Peer() const { return peer_; }
  unsigned long Id() const { return window_.Id(); }
  // The keyboard to this window, once it is viewable.
  void TakeFocus() { window_.TakeFocus(); }
  // True for the window manager's request to close it.
  bool IsCloseRequest(const ::_XEvent& event) const { return window_.IsCloseRequest(&event); }
  // To the form's place and size on the screen as it is now.
  void Place();
  // Where the form's client area begins on the X screen: the screen's
  // corner, the form's place and its frame's inset, summed in 64 bits.
  std::int64_t ClientLeft() const;
  std::int64_t ClientTop() const;

 private:
  X11OwnWindowsTarget& target_;
  ::_XDisplay* display_;
  X11FormPeer& peer_;
  X11TopWindow window_;
  std::unique_ptr<X11ImageWriter> writer_;
};

}  // namespace lumora
