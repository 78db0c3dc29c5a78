#include "engine/vertex_trig.h"

#include <cmath>

namespace lumora {

#ifdef LUMORA_VERTEX_TRIG_X87

namespace {

// FSIN and FCOS take operands below 2^63 in magnitude; outside that (and for
// NaN) they leave the operand unchanged instead of computing.
bool InX87Range(long double x) { return std::fabs(x) < 0x1p63L; }

}  // namespace

long double VertexSin(long double radians) {
  if (!InX87Range(radians)) return std::sin(radians);
  long double result;
  __asm__("fsin" : "=t"(result) : "0"(radians));
  return result;
}

long double VertexCos(long double radians) {
  if (!InX87Range(radians)) return std::cos(radians);
  long double result;
  __asm__("fcos" : "=t"(result) : "0"(radians));
  return result;
}

#else

long double VertexSin(long double radians) { return std::sin(radians); }
long double VertexCos(long double radians) { return std::cos(radians); }

#endif

}  // namespace lumora
