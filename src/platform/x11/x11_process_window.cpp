#include "platform/x11/x11_process_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

#include "platform/x11/x11_errors.h"

namespace lumora {

namespace {

// The _NET_WM_PID of a window, -1 when it has none.
long PidOf(Display* display, Window window, Atom pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 1 && data) {
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> all;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children) {
    all.assign(children, children + count);
  }
  if (children) XFree(children);
  return all;
}

}  // namespace

bool ProcessShowsWindow(::_XDisplay* display, long pid) {
  // Nobody has set the property while the atom does not exist.
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return false;
  // A window may go between the questions: its errors are only recorded.
  X11ErrorTrap trap;
  bool shown = false;
  for (const Window top : ChildrenOf(display, DefaultRootWindow(display))) {
    if (!Viewable(display, top)) continue;
    if (PidOf(display, top, pidAtom) == pid) {
      shown = true;
      break;
    }
    // A window manager's frame holds the program's window.
    for (const Window inner : ChildrenOf(display, top)) {
      if (PidOf(display, inner, pidAtom) == pid && Viewable(display, inner)) {
        shown = true;
        break;
      }
    }
    if (shown) break;
  }
  XSync(display, False);
  while (trap.Take()) {
  }
  return shown;
}

std::string X11DisplayName(::_XDisplay* display) { return DisplayString(display); }

}  // namespace lumora
