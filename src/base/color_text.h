#pragma once
// Colours as people write them: a name of the palette the program uses
// (black, white, silver, navy, lime, blue, red, fuchsia, aqua, yellow) or
// #RRGGBB.
#include <optional>
#include <string>
#include <vector>

#include "base/color.h"

namespace lumora {

// The palette's names, in the order above.
const std::vector<std::string>& ColorNames();

// A palette name in any case, or # and six hexadecimal digits (red first);
// nullopt for anything else.
std::optional<TColorValue> ColorFromText(const std::string& text);

// The palette name of a colour, else #RRGGBB in upper case.
std::string ColorToText(TColorValue color);

}  // namespace lumora
