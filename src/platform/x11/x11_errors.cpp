/*
 * Queues X errors in a fixed array that Xlib's handler fills and Take empties, oldest first. The
 * array is global because the handler gets no pointer to an owner. Errors arrive only when Xlib
 * reads from the server, so an empty queue proves a request succeeded only after a sync.
 */
#include "platform/x11/x11_errors.h"

#include <X11/Xlib.h>

#include <array>

#include "platform/x11/x11_display.h"

namespace lumora {

namespace {

std::array<X11Error, X11ErrorTrap::kMaxPending> pending;
std::size_t pendingCount = 0;

int Record(Display*, XErrorEvent* event) {
  // When full, the earliest errors are kept, as the first is likeliest to show the cause.
  if (pendingCount < pending.size())
    pending[pendingCount++] = {event->error_code, event->request_code, event->resourceid};
  return 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap() {
  pendingCount = 0;
  previous_ = reinterpret_cast<void*>(XSetErrorHandler(Record));
  previousIO_ = reinterpret_cast<void*>(XSetIOErrorHandler(ExitOnLostConnection));
}

X11ErrorTrap::~X11ErrorTrap() {
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
  XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(previousIO_));
  pendingCount = 0;
}

std::optional<X11Error> X11ErrorTrap::Take() {
  if (pendingCount == 0) return std::nullopt;
  const X11Error first = pending[0];
  // With three pending, entries 1 and 2 move to 0 and 1, and the count becomes 2.
  for (std::size_t i = 1; i < pendingCount; ++i) pending[i - 1] = pending[i];
  --pendingCount;
  return first;
}

std::string X11ErrorText(::_XDisplay* display, int code) {
  char text[256] = "";
  XGetErrorText(display, code, text, sizeof text);
  return text;
}

}  // namespace lumora
