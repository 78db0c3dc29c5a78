/*
 * Steps a 32-bit seed in wrapping unsigned arithmetic and scales it to the range by
 * multiplication, without a modulo.
 */
#include "engine/random_generator.h"

namespace lumora {

std::int32_t RandomGenerator::Random(std::int32_t range) {
  randSeed_ = randSeed_ * 0x08088405u + 1u;
  const std::uint64_t product =
      static_cast<std::uint64_t>(randSeed_) * static_cast<std::uint32_t>(range);
  // From seed 0 the first step gives 1, and 1 * 7 has a high half of 0.
  const auto high = static_cast<std::uint32_t>(product >> 32);
  // Reinterpret as signed without relying on implementation-defined narrowing.
  return high <= 0x7FFFFFFFu ? static_cast<std::int32_t>(high)
                             : static_cast<std::int32_t>(high - 0x80000000u) + INT32_MIN;
}

}  // namespace lumora
