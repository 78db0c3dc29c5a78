#pragma once
#include <array>

// Where the settings live and the orders in which RegLoad reads and RegSave
// writes their values. The main window maps each name to its field.
namespace lumora::settings {

constexpr const char* kKeyPath = "Software\\Velmoth";

// `num` is read twice: first into PointCount, then into StartCount.
constexpr std::array<const char*, 17> kLoadOrder = {
    "int",         "num",        "num",      "total",     "bgcolor",     "int2",
    "drawcolor",   "fontcolor",  "randomcolor", "shownumber", "pingpong", "randomnew",
    "framearound", "displaytime", "closeonmove", "closeonclick", "onlyeven"};

constexpr std::array<const char*, 16> kSaveOrder = {
    "int",        "num",        "total",     "bgcolor",     "drawcolor",   "fontcolor",
    "int2",       "randomcolor", "shownumber", "pingpong",   "randomnew",   "framearound",
    "displaytime", "closeonmove", "closeonclick", "onlyeven"};

}  // namespace lumora::settings
