#pragma once
#include <cstdint>

namespace lumora {

// The line delay after the minus key: round(LineDelay * 3 / 2). The product
// is a 32-bit integer that wraps around for delays above 715,827,882 ms; the
// division is in floating point and the rounding goes to even on ties.
std::int32_t SlowerLineDelay(std::int32_t lineDelay);

// The line delay after the plus key: round(LineDelay * 2 / 3), formed the
// same way.
std::int32_t FasterLineDelay(std::int32_t lineDelay);

}  // namespace lumora
