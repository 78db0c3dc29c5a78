/*
 * Checks that a colour can be read from a name or from # and six hex digits, and written back as
 * text. Text that is neither gives an empty optional, with no trimming of blanks.
 */
#include "base/color_text.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(ColorText, NamesAndHexReadInAnyCase) {
  struct Case {
    const char* text;
    std::optional<TColorValue> color;
  } cases[] = {
      {"black", clBlack},
      {"WHITE", clWhite},
      {"Silver", clSilver},
      {"navy", clNavy},
      {"lime", clLime},
      {"blue", clBlue},
      {"red", clRed},
      {"fuchsia", clFuchsia},
      {"aqua", clAqua},
      {"yellow", clYellow},
      // Red first, as people write it; the colour number keeps red lowest.
      {"#FF8000", 0x0080FFu},
      {"#ff8000", 0x0080FFu},
      {"#000000", clBlack},
      {"", std::nullopt},
      {"purple", std::nullopt},
      {"#12345", std::nullopt},
      {"#1234567", std::nullopt},
      {"#GG0000", std::nullopt},
      {"FF8000", std::nullopt},
      {" red", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorFromText(c.text), c.color) << "'" << c.text << "'";
}

TEST(ColorText, WrittenAsTheNameElseAsHex) {
  // The round trip also shows that no two listed names share a colour, since one of them would
  // come back as the other.
  for (const std::string& name : ColorNames()) {
    EXPECT_EQ(ColorToText(*ColorFromText(name)), name);
  }
  EXPECT_EQ(ColorNames().size(), 10u);
  EXPECT_EQ(ColorToText(0x0080FF), "#FF8000");
  // Red is the lowest byte, 0x56, so the text in between is #563412.
  EXPECT_EQ(ColorFromText(ColorToText(0x123456)), 0x123456u);
}

}  // namespace
}  // namespace lumora
