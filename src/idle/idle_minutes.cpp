/*
 * Reads a decimal number of minutes into whole milliseconds and writes a duration back as short
 * text, all in integer arithmetic. Parsing checks the characters first, then caps the minutes
 * while they accumulate, and applies the exact range last.
 */
#include "idle/idle_minutes.h"

#include <cstdint>

namespace lumora {

std::optional<std::chrono::milliseconds> ParseIdleMinutes(const std::string& text) {
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  // Without a point, npos + 1 would wrap to 0 and the whole text would count as the fraction too.
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  auto digits = [](const std::string& part) {
    if (part.empty()) return false;
    for (const char c : part) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  if (!digits(whole) || (point != std::string::npos && !digits(fraction))) return std::nullopt;
  // Whole minutes beyond the range are refused before they can overflow.
  constexpr std::int64_t kMostMinutes = kMostIdleTime.count() / 60000;
  std::int64_t minutes = 0;
  for (const char c : whole) {
    minutes = minutes * 10 + (c - '0');
    if (minutes > kMostMinutes) return std::nullopt;
  }
  // The fraction's first nine digits decide the rounding to a millisecond
  // (one 60000th of a minute); later ones are far below it.
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  for (std::size_t i = 0; i < fraction.size() && i < 9; ++i) {
    numerator = numerator * 10 + (fraction[i] - '0');
    denominator *= 10;
  }
  // Half the denominator rounds to the nearest millisecond: 0.05 has numerator 5 and denominator
  // 100, so (300000 + 50) / 100 gives 3000.
  const std::int64_t ms = minutes * 60000 + (numerator * 60000 + denominator / 2) / denominator;
  if (ms < kLeastIdleTime.count() || ms > kMostIdleTime.count()) return std::nullopt;
  return std::chrono::milliseconds(ms);
}

std::string IdleTimeText(std::chrono::milliseconds time) {
  const std::int64_t ms = time.count();
  const std::int64_t minutes = ms / 60000;
  const std::int64_t seconds = ms % 60000 / 1000;
  const std::int64_t rest = ms % 1000;
  std::string text;
  if (minutes > 0) text = std::to_string(minutes) + " min";
  if (seconds > 0 || rest > 0 || minutes == 0) {
    if (!text.empty()) text += ' ';
    text += std::to_string(seconds);
    if (rest > 0) {
      // Adding 1000 keeps the leading zeros: 50 becomes 1050, then 050, then 05 once trimmed. As
      // rest is above 0, a nonzero digit ends the trimming.
      std::string decimals = std::to_string(1000 + rest).substr(1);
      while (decimals.back() == '0') decimals.pop_back();
      text += '.' + decimals;
    }
    text += " s";
  }
  return text;
}

}  // namespace lumora
