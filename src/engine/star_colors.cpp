#include "engine/star_colors.h"

#include <chrono>

#include "engine/random_generator.h"

namespace lumora {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 24LL * 60 * 60 * 1000;

constexpr TColorValue kStarColors[7] = {clWhite,   clBlue, clLime,  clRed,
                                        clFuchsia, clAqua, clYellow};

}  // namespace

std::int64_t UtcMillisecondsSinceMidnight() {
  // The system clock counts from the Unix epoch without leap seconds, so
  // whole days are exactly 86,400,000 ms and the remainder is the UTC time.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  const std::int64_t r = ms % kMillisecondsPerDay;
  return r < 0 ? r + kMillisecondsPerDay : r;
}

TColorValue PickColor(std::int64_t utcMillisecondsSinceMidnight) {
  RandomGenerator generator;
  generator.Seed(static_cast<std::uint32_t>(utcMillisecondsSinceMidnight));
  const std::int32_t k = generator.Random(7) + 1;
  return kStarColors[k - 1];
}

TColorValue PickColorNow() { return PickColor(UtcMillisecondsSinceMidnight()); }

}  // namespace lumora
