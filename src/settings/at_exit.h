#pragma once
// Work that must still be done when the process ends by exit() before its
// owner could do it: a toolkit ends the program that way when its display
// goes away (Qt does, and so does Xlib's handler for a lost connection).
#include <functional>

namespace lumora {

class AtExit {
 public:
  // work runs once, on the thread that calls exit(), if the process calls it
  // while this object lives. It must not wait for that thread's own work.
  explicit AtExit(std::function<void()> work);
  ~AtExit();
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;

 private:
  std::function<void()> work_;
};

}  // namespace lumora
