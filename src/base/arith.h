#pragma once
#include <cstdint>

// The integer and float arithmetic the figure code relies on: signed 32-bit
// values that wrap around on overflow, division that truncates, a remainder
// with the sign of the dividend, and rounding to nearest with ties to even.
// Every operation is defined for every input: the cases C++ leaves undefined
// either wrap around or throw lumora::Error with the platform's message.
namespace lumora::arith {

// The 32-bit two's-complement value of the bits u: 0xFFFFFFFF is -1.
std::int32_t ToSigned(std::uint32_t u);

std::int32_t WrapAdd(std::int32_t a, std::int32_t b);
std::int32_t WrapSub(std::int32_t a, std::int32_t b);
std::int32_t WrapMul(std::int32_t a, std::int32_t b);
std::int32_t WrapNeg(std::int32_t a);

// Truncating division. Throws Error("Division by zero") when b == 0;
// INT32_MIN div -1 wraps around to INT32_MIN.
std::int32_t Div(std::int32_t a, std::int32_t b);

// Remainder with the sign of the dividend (-1 mod 5 = -1). Throws
// Error("Division by zero") when b == 0; INT32_MIN mod -1 is 0.
std::int32_t Mod(std::int32_t a, std::int32_t b);

// Floating division a / b as the x87 unit gives it: rounded to its extended
// format, then to the double (the same on every processor). Throws
// Error("Floating point division by zero") when b == 0 and a != 0,
// Error("Invalid floating point operation") for 0 / 0.
double FloatDiv(double a, double b);

// Nearest integer, ties to even, as a 64-bit value; the result is then
// narrowed to 32 bits by wrap-around, as an assignment to a 32-bit variable
// does on the platform. NaN, infinities and values outside the 64-bit range
// throw Error("Invalid floating point operation").
std::int32_t Round(long double x);

}  // namespace lumora::arith
