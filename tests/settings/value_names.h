#pragma once
#include <array>

// The key and the value names the program keeps its settings under, as the
// store's tests use them.
namespace lumora::settings {

constexpr const char* kKeyPath = "Software\\Velmoth";

// The order the program reads them in (`num` twice, for two fields) and the
// order it writes them in.
constexpr std::array<const char*, 17> kLoadOrder = {
    "int",         "num",         "num",         "total",        "bgcolor",  "int2",
    "drawcolor",   "fontcolor",   "randomcolor", "shownumber",   "pingpong", "randomnew",
    "framearound", "displaytime", "closeonmove", "closeonclick", "onlyeven"};

constexpr std::array<const char*, 16> kSaveOrder = {
    "int",         "num",         "total",        "bgcolor",  "drawcolor", "fontcolor",
    "int2",        "randomcolor", "shownumber",   "pingpong", "randomnew", "framearound",
    "displaytime", "closeonmove", "closeonclick", "onlyeven"};

}  // namespace lumora::settings
