#pragma once
#include <cstdint>
#include <string>

namespace lumora {

// Signed 32-bit decimal conversion: optional leading spaces, an optional
// sign, then one or more decimal digits and nothing else. Returns false (and
// leaves value alone) for anything else or a number outside the 32-bit range.
bool TryStrToInt(const std::string& text, std::int32_t& value);

// Decimal text of a value, with a leading minus for negatives.
std::string IntToStr(std::int32_t value);

}  // namespace lumora
