#pragma once
#include <cstdint>

#include "base/color.h"

namespace lumora {

// The random pen colour: the generator is reseeded from the given time of
// day (UTC milliseconds since midnight, as the platform's clock gives it) and
// one of white, blue, lime, red, fuchsia, aqua and yellow is drawn uniformly.
// The same millisecond always gives the same colour.
TColorValue PickColor(std::int64_t utcMillisecondsSinceMidnight);

}  // namespace lumora
