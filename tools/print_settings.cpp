// Prints the settings table, one setting a line: its option, its kind
// (number, color or switch) and its default as --help shows it, e.g.
//   --points number 7
//   --line-color color lime
//   --clock switch off
// scripts/lint.sh checks data/lumora.xml and the man page against it. It
// needs only the table and the colour names: settings_table.cpp and
// base/color_text.cpp.
#include <cstdio>

#include "app/settings_table.h"

namespace {

const char* KindName(lumora::SettingKind kind) {
  switch (kind) {
    case lumora::SettingKind::Integer:
      return "number";
    case lumora::SettingKind::Color:
      return "color";
    case lumora::SettingKind::Switch:
      return "switch";
  }
  return "unknown";
}

}  // namespace

int main() {
  for (const lumora::Setting& s : lumora::Settings()) {
    std::printf("%s %s %s\n", s.Option.Name, KindName(s.Value.Kind),
                lumora::ValueText(s, s.Value.Default).c_str());
  }
  return 0;
}
