#pragma once
// Xlib's error handlers while a backend runs. A request the server refuses is
// reported inside Xlib's own calls, where no exception may pass and no
// request may be made: the handler only records it, and the event loop looks
// at what was recorded. A lost connection ends the program
// (ExitOnLostConnection). Xlib types stay out of the header.
#include <cstddef>
#include <optional>
#include <string>

struct _XDisplay;

namespace lumora {

struct X11Error {
  int Code = 0;     // BadWindow, BadMatch, ...
  int Request = 0;  // the major opcode of the refused request
  unsigned long Resource = 0;
};

// Installs the handlers; the ones before come back when it goes. One at a
// time in a process.
class X11ErrorTrap {
 public:
  // Errors recorded and not yet taken beyond this many are dropped.
  static constexpr std::size_t kMaxPending = 8;

  X11ErrorTrap();
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // The oldest error recorded and not yet taken.
  std::optional<X11Error> Take();

 private:
  void* previous_;
  void* previousIO_;
};

// The error as the server names it: "BadMatch (invalid parameter attributes)".
std::string X11ErrorText(::_XDisplay* display, int code);

}  // namespace lumora
