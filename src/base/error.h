#pragma once
#include <stdexcept>
#include <string>

namespace lumora {

// Every failure in the program is an exception of this kind. Event dispatch
// catches it and hands it to the application object, which decides how its
// message reaches the user.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace lumora
