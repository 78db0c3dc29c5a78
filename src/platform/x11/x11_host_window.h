#pragma once
// The window a screen-saver host made for the program to draw into
// (XScreenSaver hands its hacks one), or the root window: found and checked
// when the run starts. Of its events only what the host does to it is asked
// for (exposures, size changes, its end): its input is the host's. Xlib types
// stay out of the header.
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "base/geometry.h"
#include "components/types.h"

struct _XDisplay;

namespace lumora {

class X11ErrorTrap;
class X11ImageWriter;

class X11HostWindow {
 public:
  // root: the root window, else the window id. Throws Error when there is no
  // such window, when it cannot be drawn into, and when it is too large for
  // a picture.
  X11HostWindow(::_XDisplay* display, bool root, std::uint32_t id, X11ErrorTrap& errors);
  ~X11HostWindow();
  X11HostWindow(const X11HostWindow&) = delete;
  X11HostWindow& operator=(const X11HostWindow&) = delete;

  unsigned long Id() const { return window_; }
  TSize Size() const { return size_; }
  X11ImageWriter& Writer() { return *writer_; }

  // The host gave the window a new size. Throws Error when it is too large
  // for a picture.
  void Resized(const TSize& size);
  // The error that ends a run whose window is gone.
  Error WentAway() const;

 private:
  ::_XDisplay* display_;
  unsigned long window_ = 0;
  TSize size_;
  std::unique_ptr<X11ImageWriter> writer_;
};

// "0x2a00007", as window ids are written.
std::string HexWindowId(unsigned long id);

}  // namespace lumora
