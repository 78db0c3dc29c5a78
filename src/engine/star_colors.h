#pragma once
#include <cstdint>

#include "drawing/color.h"

namespace lumora {

// The time of day in UTC as milliseconds since midnight (0 .. 86,399,999).
std::int64_t UtcMillisecondsSinceMidnight();

// The random pen colour: the generator is reseeded from the given time of
// day and one of white, blue, lime, red, fuchsia, aqua and yellow is drawn
// uniformly. The same millisecond always gives the same colour.
TColorValue PickColor(std::int64_t utcMillisecondsSinceMidnight);

// PickColor for the current time of day.
TColorValue PickColorNow();

}  // namespace lumora
