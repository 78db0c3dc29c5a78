#pragma once
#include <cstdint>

namespace lumora {

// The character a WM_CHAR code unit types, as the form's key handler takes it
// (one byte: Latin-1 passes, Escape is 27), or -1 for units beyond one byte
// (other scripts, surrogate halves), which the handler never acts on.
constexpr int KeyCharOf(std::uintptr_t utf16Unit) {
  return utf16Unit < 256 ? static_cast<int>(utf16Unit) : -1;
}

}  // namespace lumora
