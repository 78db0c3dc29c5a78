#pragma once
#include <cstdint>

namespace lumora {

// The platform's pseudo-random generator: a 32-bit linear congruential
// generator, RandSeed = RandSeed * 0x08088405 + 1 (mod 2^32), whose draw in
// [0, range) is the high half of the 64-bit product of the new seed and the
// range. Reproduces the platform's sequences for a given seed.
class RandomGenerator {
 public:
  void Seed(std::uint32_t seed) { randSeed_ = seed; }
  std::uint32_t RandSeed() const { return randSeed_; }

  // Advances the seed and returns a value in [0, range) for range > 0. A
  // negative range is taken as its unsigned 32-bit value, as the platform
  // does, and the 32-bit result wraps to a signed value.
  std::int32_t Random(std::int32_t range);

 private:
  std::uint32_t randSeed_ = 0;
};

}  // namespace lumora
