#pragma once
#include <windows.h>

#include <string>

#include "base/utf16.h"

namespace lumora {

// The whole text of a window (a control's caption or contents) as UTF-8.
inline std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  return Narrow(text.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

}  // namespace lumora
