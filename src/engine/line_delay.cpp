/*
 * Multiplies before dividing, so only the final quotient is rounded: slowing 3 gives 9 / 2 = 4.5,
 * hence 4.
 */
#include "engine/line_delay.h"

#include "base/arith.h"

namespace lumora {

std::int32_t SlowerLineDelay(std::int32_t lineDelay) {
  return arith::Round(static_cast<long double>(arith::WrapMul(lineDelay, 3)) / 2.0L);
}

std::int32_t FasterLineDelay(std::int32_t lineDelay) {
  return arith::Round(static_cast<long double>(arith::WrapMul(lineDelay, 2)) / 3.0L);
}

}  // namespace lumora
