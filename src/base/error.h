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

}  // namespace lumora
