#pragma once

namespace lumora {

// Sine and cosine for the vertex positions, in extended precision.
//
// A vertex that lies exactly half a pixel off the centre rounds on the last
// bits of the sine, so every build must compute the same bits the 32-bit
// Windows build does: there the sine is the x87 FSIN instruction (and the
// cosine FCOS) on the 80-bit format. On x86 and x86_64 with GCC or Clang
// these functions execute those instructions on every operating system;
// they do not go through the platform's maths library, which differs in the
// last bits (glibc's sinl gives exactly 2.5 for 5 sin 750 deg where FSIN
// gives 2.50000000000000000022, a vertex one pixel further right).
//
// Elsewhere (other processors, or a compiler without x87 inline assembly)
// they fall back to std::sin and std::cos on long double. Those draw the same
// figures except that some exact half-pixel ties may round the other way.
//
// The angle itself is a product formed in the x87 registers, so it needs the
// precision control at 64 bits: Linux starts programs that way, and the
// mingw-w64 start-up code resets the unit (fninit) to it, where Windows
// alone would leave 53 bits. The tests check it in every build.
//
// Arguments beyond 2^63 in magnitude (outside FSIN's range; the vertex
// angles stay below 2^35) and NaN also go to std::sin and std::cos.

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
#define LUMORA_VERTEX_TRIG_X87 1
inline constexpr bool kVertexTrigUsesX87 = true;
#else
inline constexpr bool kVertexTrigUsesX87 = false;
#endif

long double VertexSin(long double radians);
long double VertexCos(long double radians);

}  // namespace lumora
