#pragma once
#include <cstdint>

namespace lumora {

// An unsigned 128-bit integer in two 64-bit halves, for the exact arithmetic
// of the extended format and of the vertex sine. It is built from 32-bit
// products alone, so it computes the same on every compiler and processor
// (the 32-bit compilers have no __int128). Everything wraps modulo 2^128.
struct UInt128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;

  constexpr UInt128() = default;
  constexpr UInt128(std::uint64_t high, std::uint64_t low) : hi(high), lo(low) {}
  // Implicit, so that a 64-bit value widens as it would to any wider integer.
  constexpr UInt128(std::uint64_t low) : hi(0), lo(low) {}
};

constexpr bool operator==(UInt128 a, UInt128 b) { return a.hi == b.hi && a.lo == b.lo; }
constexpr bool operator!=(UInt128 a, UInt128 b) { return !(a == b); }
constexpr bool operator<(UInt128 a, UInt128 b) {
  return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}
constexpr bool operator<=(UInt128 a, UInt128 b) { return !(b < a); }
constexpr bool operator>(UInt128 a, UInt128 b) { return b < a; }
constexpr bool operator>=(UInt128 a, UInt128 b) { return !(a < b); }

constexpr UInt128 operator+(UInt128 a, UInt128 b) {
  const std::uint64_t lo = a.lo + b.lo;
  return UInt128(a.hi + b.hi + (lo < a.lo ? 1 : 0), lo);
}

constexpr UInt128 operator-(UInt128 a, UInt128 b) {
  return UInt128(a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo);
}

// Shifts by any count; 128 or more gives 0.
constexpr UInt128 operator<<(UInt128 a, int n) {
  if (n <= 0) return a;
  if (n >= 128) return UInt128();
  if (n >= 64) return UInt128(a.lo << (n - 64), 0);
  return UInt128((a.hi << n) | (a.lo >> (64 - n)), a.lo << n);
}

constexpr UInt128 operator>>(UInt128 a, int n) {
  if (n <= 0) return a;
  if (n >= 128) return UInt128();
  if (n >= 64) return UInt128(0, a.hi >> (n - 64));
  return UInt128(a.hi >> n, (a.lo >> n) | (a.hi << (64 - n)));
}

constexpr UInt128 operator|(UInt128 a, UInt128 b) { return UInt128(a.hi | b.hi, a.lo | b.lo); }

// The low n bits of a (0 <= n <= 128).
constexpr UInt128 LowBits(UInt128 a, int n) {
  if (n >= 128) return a;
  return a - ((a >> n) << n);
}

// Number of bits up to the highest set one; 0 for 0.
constexpr int BitLength(std::uint64_t a) {
  int n = 0;
  for (int step = 32; step > 0; step /= 2) {
    if ((a >> step) != 0) {
      a >>= step;
      n += step;
    }
  }
  return n + static_cast<int>(a);
}

constexpr int BitLength(UInt128 a) { return a.hi != 0 ? 64 + BitLength(a.hi) : BitLength(a.lo); }

// The full product of two 64-bit values.
constexpr UInt128 MulWide(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // The middle column: at most 3 (2^32 - 1) < 2^34, no overflow.
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return UInt128(p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFFu));
}

// floor(a * b / 2^128): the product of two fractions of 128 bits, truncated.
constexpr UInt128 MulHigh(UInt128 a, UInt128 b) {
  const UInt128 hh = MulWide(a.hi, b.hi);
  const UInt128 hl = MulWide(a.hi, b.lo);
  const UInt128 lh = MulWide(a.lo, b.hi);
  const UInt128 ll = MulWide(a.lo, b.lo);
  // Bits 64..191 of the product, with the carries out of bits 64..127.
  const UInt128 middle = UInt128(ll.hi) + UInt128(hl.lo) + UInt128(lh.lo);
  return hh + UInt128(hl.hi) + UInt128(lh.hi) + UInt128(middle.hi);
}

// floor(a / d) for a divisor below 2^32 (d > 0).
constexpr UInt128 DivSmall(UInt128 a, std::uint32_t d) {
  std::uint64_t limbs[4] = {a.hi >> 32, a.hi & 0xFFFFFFFFu, a.lo >> 32, a.lo & 0xFFFFFFFFu};
  std::uint64_t rem = 0;
  for (std::uint64_t& limb : limbs) {
    const std::uint64_t cur = (rem << 32) | limb;
    limb = cur / d;
    rem = cur % d;
  }
  return UInt128((limbs[0] << 32) | limbs[1], (limbs[2] << 32) | limbs[3]);
}

}  // namespace lumora
