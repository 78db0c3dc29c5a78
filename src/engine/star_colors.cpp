/*
 * Draws a colour from a fixed table with a generator local to the call, so no random state carries
 * over between calls.
 */
#include "engine/star_colors.h"

#include "engine/random_generator.h"

namespace lumora {

namespace {

constexpr TColorValue kStarColors[7] = {clWhite,   clBlue, clLime,  clRed,
                                        clFuchsia, clAqua, clYellow};

}  // namespace

TColorValue PickColor(std::int64_t utcMillisecondsSinceMidnight) {
  RandomGenerator generator;
  generator.Seed(static_cast<std::uint32_t>(utcMillisecondsSinceMidnight));
  // k runs from 1 to 7, hence the k - 1 below.
  const std::int32_t k = generator.Random(7) + 1;
  return kStarColors[k - 1];
}

}  // namespace lumora
