#pragma once
// The idle time of lumora --idle, given in minutes: a decimal number such as
// 10, 2.5 or 0.05 (3 seconds).
#include <chrono>
#include <optional>
#include <string>

namespace lumora {

// The range a watch accepts: from 0.01 minutes (600 ms) to 10000 minutes
// (about a week), which every idle source can count.
constexpr std::chrono::milliseconds kLeastIdleTime{600};
constexpr std::chrono::milliseconds kMostIdleTime{600'000'000};

// The time text gives, to the nearest millisecond: digits, optionally a
// point and more digits; nullopt for anything else (signs, exponents,
// spaces, an empty part) and outside the range.
std::optional<std::chrono::milliseconds> ParseIdleMinutes(const std::string& text);

// The time in words, for messages: "3 s", "2 min 30 s", "1.5 s".
std::string IdleTimeText(std::chrono::milliseconds time);

}  // namespace lumora
