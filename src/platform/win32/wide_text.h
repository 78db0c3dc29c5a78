#pragma once
#include <windows.h>

#include <string>

#include "base/utf16.h"

namespace lumora {

// The program keeps text as UTF-8; every Win32 call takes UTF-16, so text is
// converted right at the call. wchar_t is 16 bits on Windows.
inline std::wstring Wide(const std::string& utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

inline std::string Narrow(const wchar_t* text, std::size_t length) {
  return Utf16ToUtf8(std::u16string(text, text + length));
}

inline std::string Narrow(const std::wstring& text) { return Narrow(text.data(), text.size()); }

// The whole text of a window (a control's caption or contents) as UTF-8.
inline std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  return Narrow(text.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

}  // namespace lumora
