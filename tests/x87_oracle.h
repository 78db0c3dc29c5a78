#pragma once
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ostream>

#include "base/extended.h"

// The x87 unit itself, for the tests that compare the portable extended
// arithmetic with it. On x86 with GCC or Clang (Linux and mingw alike), long
// double is the unit's 80-bit format and its arithmetic runs on the unit;
// FSIN and FCOS are one instruction each, built here in the tests alone.
// Elsewhere there is no unit, and the tests that need one skip.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
#define LUMORA_TEST_HAS_X87 1
#endif

namespace lumora {

// Extended values in failure messages: sign, significand and exponent.
inline void PrintTo(const Extended& x, std::ostream* os) {
  *os << (x.negative ? "-" : "") << "0x" << std::hex << std::setw(16) << std::setfill('0')
      << x.significand << std::dec << "p" << x.exponent;
}

namespace x87 {

#ifdef LUMORA_TEST_HAS_X87
inline constexpr bool kAvailable = true;

// The unit's register format: 64-bit significand, then sign and biased
// exponent in 16 bits.
inline long double ToLongDouble(const Extended& x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint16_t signExponent = static_cast<std::uint16_t>(
      (x.negative ? 0x8000 : 0) | (x.IsZero() ? 0 : x.exponent + 63 + 16383));
  std::memcpy(bytes, &x.significand, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// Only for normal values and zeros, the only ones the program forms.
inline Extended FromLongDouble(long double v) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &v, sizeof v);
  Extended x;
  std::uint16_t signExponent;
  std::memcpy(&x.significand, bytes, 8);
  std::memcpy(&signExponent, bytes + 8, 2);
  x.negative = (signExponent & 0x8000) != 0;
  x.exponent = x.significand == 0 ? 0 : (signExponent & 0x7FFF) - 16383 - 63;
  return x;
}

inline long double Fsin(long double x) {
  long double result;
  __asm__("fsin" : "=t"(result) : "0"(x));
  return result;
}

inline long double Fcos(long double x) {
  long double result;
  __asm__("fcos" : "=t"(result) : "0"(x));
  return result;
}

// The unit's conversion to a 64-bit integer (FISTP) in its rounding mode,
// nearest with ties to even, narrowed to 32 bits by wrap-around as a store to
// a 32-bit variable does.
inline std::int32_t Fistp(long double x) {
  std::int64_t result;
  __asm__("fistpll %0" : "=m"(result) : "t"(x) : "st");
  const std::uint32_t low = static_cast<std::uint32_t>(result);
  return low <= 0x7FFFFFFFu ? static_cast<std::int32_t>(low)
                            : static_cast<std::int32_t>(low - 0x80000000u) - 0x7FFFFFFF - 1;
}

// Whether the unit rounds its arithmetic to 64 bits (precision control):
// Linux starts programs that way and the mingw-w64 start-up code resets the
// unit to it. Every comparison with the unit depends on it.
inline bool RoundsToSixtyFourBits() {
  volatile long double one = 1.0L;
  volatile long double lastBit = 0x1p-63L;
  return one + lastBit != one;
}

// The unit's control word (precision and rounding), to give a thread the
// main thread's: a new thread on Windows starts at 53 bits.
inline std::uint16_t ControlWord() {
  std::uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}
inline void SetControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }
#else
inline constexpr bool kAvailable = false;
#endif

}  // namespace x87
}  // namespace lumora
