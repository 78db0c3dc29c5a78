#pragma once
#include <stdexcept>
#include <string>

namespace lumora {

// Every failure in the program is an exception of this kind. Event dispatch
// catches it and hands it to the application object, which shows its message.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A failure the user has been told of already, in its first occurrence. It
// ends the event handler like any error, but the application object shows no
// box for it.
class EAbort : public Error {
 public:
  using Error::Error;
};

// A failure its thrower has decided the user is to see now, by a rule of its
// own (a failed save shows once per cause until a save goes through): the
// application object shows it even when the same handler raised it before.
class EShowAgain : public Error {
 public:
  using Error::Error;
};

}  // namespace lumora
