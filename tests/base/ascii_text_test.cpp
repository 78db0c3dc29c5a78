#include "base/ascii_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace lumora {
namespace {

// Face names, colour names and platform names compare in ASCII whatever
// the locale: in a Turkish one the C library lowers 'I' to a dotless i.
TEST(AsciiText, LowerChangesOnlyAsciiLetters) {
  const char* const previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  for (const char* locale : {"C", "tr_TR.ISO-8859-9", "tr_TR.UTF-8"}) {
    if (!std::setlocale(LC_ALL, locale)) continue;
    EXPECT_EQ(AsciiLower("Times New ROMAN"), "times new roman") << locale;
    EXPECT_EQ(AsciiLower("XCB:Offscreen"), "xcb:offscreen") << locale;
    EXPECT_EQ(AsciiLower("\xC9t\xC9 @[`{"), "\xC9t\xC9 @[`{") << locale;
    EXPECT_EQ(AsciiLower('I'), 'i') << locale;
  }
  std::setlocale(LC_ALL, saved.c_str());
}

// Blanks go at both ends; a carriage return only at the end, where it is
// the rest of a CR LF line end.
TEST(AsciiText, TrimTakesBlanksAndTheLineEndsCarriageReturn) {
  const struct {
    const char* text;
    const char* left;
    const char* right;
    const char* both;
  } cases[] = {
      {"", "", "", ""},
      {" \t ", "", "", ""},
      {"  a b\t", "a b\t", "  a b", "a b"},
      {"a\r", "a\r", "a", "a"},
      {"a \r \r", "a \r \r", "a", "a"},
      {"\ra", "\ra", "\ra", "\ra"},
      {"\n a", "\n a", "\n a", "\n a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimLeft(c.text), c.left) << '"' << c.text << '"';
    EXPECT_EQ(TrimRight(c.text), c.right) << '"' << c.text << '"';
    EXPECT_EQ(Trim(c.text), c.both) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace lumora
