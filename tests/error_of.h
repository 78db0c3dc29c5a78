#pragma once
#include <string>

#include "base/error.h"

namespace lumora {

// The message of the lumora::Error that f throws, or "" when it throws none.
template <typename F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

}  // namespace lumora
