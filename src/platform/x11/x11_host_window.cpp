/*
 * Takes a window that this class did not create, checks that it can be drawn into and prepares it
 * for drawing. The constructor looks the window up, refuses an InputOnly or oversized one, selects
 * its events and builds the image writer, asking the error trap after the lookup and again at the
 * end. Later sizes go through Resized, which applies the same pixel limit.
 */
#include "platform/x11/x11_host_window.h"

#include <X11/Xlib.h>

#include <cstdio>

#include "drawing/raster.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_image_writer.h"

namespace lumora {

namespace {

// The window's picture is a raster of its size: a size beyond what a raster
// holds is refused here, naming it, rather than by the first scene reset.
void CheckDrawableSize(unsigned long window, const TSize& size) {
  // The width is widened before multiplying: 70000 x 70000 gives 4900000000, which 32 bits could
  // not hold.
  if (std::int64_t(size.Width) * size.Height <= Raster::kMaxPixels) return;
  throw Error("the window " + HexWindowId(window) +
              " is too large to draw into: " + std::to_string(size.Width) + " x " +
              std::to_string(size.Height) + " pixels, more than the " +
              std::to_string(Raster::kMaxPixels) + " a picture can hold");
}

}  // namespace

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
  if (attributes.c_class == InputOnly)
    throw Error("the window " + HexWindowId(window_) +
                " cannot be drawn into: it is an InputOnly window");
  size_ = {attributes.width, attributes.height};
  CheckDrawableSize(window_, size_);
  XSelectInput(display_, window_, ExposureMask | StructureNotifyMask);
  writer_ =
      std::make_unique<X11ImageWriter>(display_, attributes.visual, attributes.depth, window_);
  // Xlib queues requests, so the sync waits until the server has processed them; without it, an
  // error they cause could arrive after the trap is asked.
  XSync(display_, False);
  if (errors.Take()) throw WentAway();
}

X11HostWindow::~X11HostWindow() = default;

void X11HostWindow::Resized(const TSize& size) {
  // Checked first, so size_ keeps its former value when this throws.
  CheckDrawableSize(window_, size);
  size_ = size;
}

Error X11HostWindow::WentAway() const {
  return Error("the window " + HexWindowId(window_) + " went away");
}

}  // namespace lumora
