/*
 * Table-driven checks of the conversion between decimal text and 32-bit integers. Parsing accepts
 * leading spaces, one sign and leading zeros, but no trailing characters, tabs or out-of-range
 * values. A second test feeds formatted numbers back through the parser, so both directions must
 * agree.
 */
#include "engine/int_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace lumora {
namespace {

struct ParseCase {
  const char* text;
  bool ok;
  std::int32_t value;
};

TEST(IntText, TryStrToInt) {
  const ParseCase cases[] = {
      {"7", true, 7},
      {"-3", true, -3},
      {"+5", true, 5},
      {" 12", true, 12},
      {"   0", true, 0},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
      {"00000000002147483647", true, 2147483647},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"abc", false, 0},
      {"12a", false, 0},
      {"12 ", false, 0},
      {"1 2", false, 0},
      {"- 1", false, 0},
      {"+-1", false, 0},
      {"\t5", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"0x10", false, 0},
      {"$10", false, 0},
      {"1.5", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects -77, so the value check below shows whether a rejected text left the output
    // alone, as well as whether an accepted one set it.
    std::int32_t value = -77;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : -77) << '"' << c.text << '"';
  }
}

TEST(IntText, IntToStrRoundTrips) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(128), "128");
  EXPECT_EQ(IntToStr(-7), "-7");
  // The minimum has no positive counterpart in 32 bits, so formatting by plain negation would
  // overflow here.
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  for (std::int32_t v : {0, 1, -1, 333, std::numeric_limits<std::int32_t>::max(),
                         std::numeric_limits<std::int32_t>::min()}) {
    std::int32_t back = 0;
    ASSERT_TRUE(TryStrToInt(IntToStr(v), back));
    EXPECT_EQ(back, v);
  }
}

}  // namespace
}  // namespace lumora
