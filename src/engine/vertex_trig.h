#pragma once
#include <cstdint>

#include "base/extended.h"

namespace lumora {

// Sine and cosine for the vertex positions, as the x87 unit's FSIN and FCOS
// instructions compute them on the extended format, computed with integers
// the same way on every processor.
//
// A vertex that lies exactly half a pixel off the centre rounds on the last
// bits of the sine, so every build must compute the bits of the 32-bit
// Windows program, whose sine is FSIN. The processor manuals describe what
// the instruction does: it reduces the argument by multiples of pi/2 with
// the unit's 66-bit pi, 0xC90FDAA22168C234C x 2^-66 (pi rounded to nearest
// at 66 bits), exactly; it takes the sine or cosine of the reduced argument
// with more bits than it keeps; and it rounds that once to the 64-bit
// significand. This does the same: the reduction is exact, the series has
// some 125 bits, and the final rounding is to nearest with ties to even.
// (The bits then equal the unit's in about 99 % of arguments, never more
// than one unit in the last place apart, and the pixels they give agree.)
//
// Arguments of 2^63 or more in magnitude are outside the instructions'
// range; they leave such an operand unchanged, and so does this.
struct SineCosine {
  Extended sin;
  Extended cos;
};

SineCosine VertexSinCos(const Extended& radians);

// The angle of vertex p, p x angleStep x pi / 180 radians, rounded at each
// step as the x87 unit forms it: the product of p and the step, times pi as
// its FLDPI instruction loads it, over 180.
Extended VertexAngle(std::int32_t p, double angleStep);

// A vertex's offset from the centre in pixels: sin or cos times the radius,
// rounded to the extended format and then to the nearest integer (ties to
// even).
std::int32_t VertexOffset(const Extended& sinOrCos, std::int32_t radius);

}  // namespace lumora
