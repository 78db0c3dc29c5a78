/*
 * Trims and lower-cases text byte by byte, leaving bytes outside ASCII as they are.
 */
#include "base/ascii_text.h"

namespace lumora {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// For an all-blank text i ends at text.size(), where substr gives an empty string instead of
// throwing.
std::string TrimLeft(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

std::string TrimRight(const std::string& text) {
  std::size_t n = text.size();
  while (n > 0 && (IsBlank(text[n - 1]) || text[n - 1] == '\r')) --n;
  return text.substr(0, n);
}

std::string Trim(const std::string& text) { return TrimLeft(TrimRight(text)); }

}  // namespace lumora
