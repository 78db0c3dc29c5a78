#include "platform/x11/x11_host_window.h"

#include <X11/Xlib.h>

#include <cstdio>

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_image_writer.h"

namespace lumora {

std::string HexWindowId(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

X11HostWindow::X11HostWindow(::_XDisplay* display, bool root, std::uint32_t id,
                             X11ErrorTrap& errors)
    : display_(display), window_(root ? DefaultRootWindow(display) : static_cast<Window>(id)) {
  XWindowAttributes attributes{};
  const Status found = XGetWindowAttributes(display_, window_, &attributes);
  if (!found || errors.Take())
    throw Error("there is no window " + HexWindowId(window_) + " on the X display '" +
                XDisplayString(display_) + "'");
  size_ = {attributes.width, attributes.height};
  XSelectInput(display_, window_, ExposureMask | StructureNotifyMask);
  writer_ = std::make_unique<X11ImageWriter>(display_, attributes.visual, attributes.depth,
                                             window_);
  XSync(display_, False);
  if (errors.Take()) throw WentAway();
}

X11HostWindow::~X11HostWindow() = default;

void X11HostWindow::Resized(const TSize& size) { size_ = size; }

Error X11HostWindow::WentAway() const {
  return Error("the window " + HexWindowId(window_) + " went away");
}

}  // namespace lumora
