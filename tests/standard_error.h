#pragma once
#include <iostream>
#include <sstream>
#include <string>

namespace lumora {

// Standard error, caught for the life of the object.
class StandardErrorCatcher {
 public:
  StandardErrorCatcher() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~StandardErrorCatcher() { std::cerr.rdbuf(old_); }
  StandardErrorCatcher(const StandardErrorCatcher&) = delete;
  StandardErrorCatcher& operator=(const StandardErrorCatcher&) = delete;
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

}  // namespace lumora
