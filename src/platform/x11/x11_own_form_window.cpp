/*
 * Keeps one top-level X window in step with a form shown in a window of its own. The constructor
 * creates the window from the form's state, and Changed later carries over single properties. Both
 * take the position from ClientLeft and ClientTop, so creation and later moves agree.
 */
#include "platform/x11/x11_own_form_window.h"

#include <X11/Xlib.h>

#include <algorithm>

#include "components/form.h"
#include "platform/x11/x11_form_peer.h"
#include "platform/x11/x11_image_writer.h"
#include "platform/x11/x11_own_windows_target.h"

namespace lumora {

// ClientLeft and ClientTop are called while the members are still being set up and read target_
// and peer_, so these two must be declared before window_.
X11OwnFormWindow::X11OwnFormWindow(X11OwnWindowsTarget& target, ::_XDisplay* display,
                                   X11FormPeer& form)
    : target_(target),
      display_(display),
      peer_(form),
      window_(display,
              target.CoversScreen(form.Form()) ? X11TopWindow::Kind::FullScreen
                                               : X11TopWindow::Kind::Dialog,
              ClampToInt32(ClientLeft()), ClampToInt32(ClientTop()), form.Form().ClientWidth(),
              form.Form().ClientHeight()) {
  const TForm& shown = peer_.Form();
  window_.SetTitle(shown.Caption());
  window_.SetCursor(shown.Cursor());
  const int screen = DefaultScreen(display_);
  writer_ = std::make_unique<X11ImageWriter>(display_, DefaultVisual(display_, screen),
                                             DefaultDepth(display_, screen), window_.Id());
}

X11OwnFormWindow::~X11OwnFormWindow() {
  // The target is told while the window and its writer still exist. The writer then goes before
  // window_, which is destroyed after this body.
  target_.WindowGone(*this);
  writer_.reset();
}

void X11OwnFormWindow::Changed(Prop property) {
  const TForm& form = peer_.Form();
  switch (property) {
    case Prop::Caption:
      window_.SetTitle(form.Caption());
      break;
    case Prop::Cursor:
      window_.SetCursor(form.Cursor());
      break;
    case Prop::Bounds:
    case Prop::BorderStyle:
      // The border style sets the frame insets, so changing it shifts the client area just as a
      // move does.
      Place();
      // Runs after the window has been placed, as it does after showing or hiding below.
      target_.UpdateDarkMonitors();
      break;
    case Prop::Visible:
      if (form.Visible()) {
        window_.Show();
      } else {
        window_.Hide();
      }
      target_.UpdateDarkMonitors();
      break;
    default:
      break;
  }
}

void X11OwnFormWindow::Place() {
  const TForm& form = peer_.Form();
  // X rejects a window of zero width or height, and a negative size would turn into a huge
  // unsigned one, so each is at least 1.
  XMoveResizeWindow(display_, window_.Id(), ClampToInt32(ClientLeft()), ClampToInt32(ClientTop()),
                    static_cast<unsigned>(std::max(form.ClientWidth(), 1)),
                    static_cast<unsigned>(std::max(form.ClientHeight(), 1)));
}

std::int64_t X11OwnFormWindow::ClientLeft() const {
  const TForm& form = peer_.Form();
  // Summed in 64 bits so that extreme positions cannot overflow; callers clamp the result. An
  // origin of 1920, a form at 100 and an inset of 4 give 2024.
  return std::int64_t(target_.Origin().x) + form.Left() +
         target_.FrameInsets(form.BorderStyle()).Left;
}

std::int64_t X11OwnFormWindow::ClientTop() const {
  const TForm& form = peer_.Form();
  return std::int64_t(target_.Origin().y) + form.Top() +
         target_.FrameInsets(form.BorderStyle()).Top;
}

}  // namespace lumora
