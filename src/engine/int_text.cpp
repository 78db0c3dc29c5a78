/*
 * Converts between decimal text and 32-bit integers; parsing accumulates in 64 bits and writes the
 * result only once the whole text has passed.
 */
#include "engine/int_text.h"

namespace lumora {

bool TryStrToInt(const std::string& text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  // Accumulate the magnitude; 2^31 is the largest one allowed (for "-").
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch < '0' || ch > '9') return false;
    magnitude = magnitude * 10 + (ch - '0');
    // Checked after each digit, so magnitude never exceeds 21,474,836,489 and the 64-bit sum
    // cannot overflow however long the text is.
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::string IntToStr(std::int32_t value) { return std::to_string(value); }

}  // namespace lumora
