#include "platform/x11/x11_form_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "components/form.h"
#include "components/image.h"
#include "platform/x11/x11_form_peer.h"
#include "platform/x11/x11_image_peer.h"
#include "platform/x11/x11_own_form_window.h"

namespace lumora {

namespace {

// (x, y) of the form's window lies within it.
bool Inside(const TForm& form, int x, int y) {
  return x >= 0 && y >= 0 && x < form.ClientWidth() && y < form.ClientHeight();
}

// The image under (x, y) of the form's window, else the form itself; none
// outside the window.
TControl* ControlAt(const X11FormPeer& peer, int x, int y) {
  if (!Inside(peer.Form(), x, y)) return nullptr;
  if (X11ImagePeer* image = peer.ImageAt(x, y)) return &image->Image();
  return &peer.Form();
}

void Click(TControl& control) {
  if (auto* image = dynamic_cast<TImage*>(&control)) {
    image->UserClick();
  } else if (auto* form = dynamic_cast<TForm*>(&control)) {
    form->UserClick();
  }
}

// A movement counts over an image only.
void MouseMoved(const X11FormPeer& peer, int x, int y) {
  X11ImagePeer* image = Inside(peer.Form(), x, y) ? peer.ImageAt(x, y) : nullptr;
  if (!image) return;
  const TPoint corner = image->Corner();
  image->Image().UserMouseMove(x - corner.x, y - corner.y);
}

void KeyPressed(TForm& form, XKeyEvent& key) {
  char text[8];
  KeySym sym = 0;
  const int length = XLookupString(&key, text, sizeof text, &sym, nullptr);
  // One byte per character, as the form's key handler takes them.
  if (length == 1) form.UserKeyPress(text[0]);
}

}  // namespace

void X11FormInput::OnFormWindow(X11OwnFormWindow& window, XEvent& event) {
  X11FormPeer& peer = window.Peer();
  switch (event.type) {
    case KeyPress:
      KeyPressed(peer.Form(), event.xkey);
      break;
    case MotionNotify:
      MouseMoved(peer, event.xmotion.x, event.xmotion.y);
      break;
    case ButtonPress:
      if (event.xbutton.button == Button1)
        clicks_.Press(ControlAt(peer, event.xbutton.x, event.xbutton.y));
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1) {
        TControl* at = ControlAt(peer, event.xbutton.x, event.xbutton.y);
        if (clicks_.Release(at)) Click(*at);
      }
      break;
    default:
      break;
  }
}

void X11FormInput::OnDarkMonitor(X11OwnFormWindow& covering, const TRect& monitor, XEvent& event) {
  TForm& form = covering.Peer().Form();
  switch (event.type) {
    case KeyPress:
      KeyPressed(form, event.xkey);
      break;
    case MotionNotify: {
      const X11ImagePeer* image = covering.Peer().ShownImage();
      if (!image) break;
      // Where the pointer is from the image's corner.
      const TPoint corner = image->Corner();
      image->Image().UserMouseMove(ClampToInt32(std::int64_t(monitor.left) + event.xmotion.x -
                                                covering.ClientLeft() - corner.x),
                                   ClampToInt32(std::int64_t(monitor.top) + event.xmotion.y -
                                                covering.ClientTop() - corner.y));
      break;
    }
    case ButtonPress:
      if (event.xbutton.button == Button1) darkClicks_.Press(event.xbutton.window);
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1) {
        // The window the button went down on has the pointer until the
        // release: the release is over it only within its bounds.
        const bool over = event.xbutton.x >= 0 && event.xbutton.y >= 0 &&
                          event.xbutton.x < monitor.Width() && event.xbutton.y < monitor.Height();
        if (darkClicks_.Release(over ? event.xbutton.window : 0)) form.UserClick();
      }
      break;
    default:
      break;
  }
}

}  // namespace lumora
