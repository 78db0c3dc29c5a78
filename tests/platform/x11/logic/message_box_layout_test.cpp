#include "platform/x11/logic/message_box_layout.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

// Every character 10 pixels wide.
std::int32_t TenEach(const std::string& text) {
  return static_cast<std::int32_t>(text.size()) * 10;
}

TEST(MessageBoxLayoutTest, WrapsAtSpacesAndLineBreaks) {
  struct Case {
    const char* text;
    std::int32_t maxWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 100, {""}},
      {"short", 100, {"short"}},
      {"one two three", 70, {"one two", "three"}},
      {"one\ntwo", 100, {"one", "two"}},
      {"one\r\n\r\ntwo", 100, {"one", "", "two"}},
      // A word too long for any line is broken: after its last '/' that
      // fits, else where it must, never splitting a UTF-8 character.
      {"averyveryverylongword x", 50, {"avery", "veryv", "erylo", "ngwor", "d x"}},
      {"at /home/someone/.config/lumora now",
       120,
       {"at", "/home/", "someone/", ".config/", "lumora now"}},
      {"/a/b/c", 20, {"/a", "/b", "/c"}},
      {"ab \xC3\xA9\xC3\xA9\xC3\xA9", 30, {"ab", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.maxWidth, TenEach), c.lines) << c.text;
}

TEST(MessageBoxLayoutTest, TextBesideTheIconButtonCentredBelow) {
  const MessageBoxLayout box = LayOutMessageBox("Invalid data type for 'num'.", 16, 480, TenEach);
  ASSERT_EQ(box.Lines.size(), 1u);
  // The text right of the icon, inside the box.
  EXPECT_GT(box.LineOrigins[0].x, box.Icon.right);
  EXPECT_LE(box.LineOrigins[0].x + TenEach(box.Lines[0]), box.Width);
  // The button below icon and text, centred, inside the box.
  EXPECT_GE(box.Button.top, box.Icon.bottom);
  EXPECT_GE(box.Button.top, box.LineOrigins[0].y + 16);
  EXPECT_EQ(box.Button.left, box.Width - box.Button.right);
  EXPECT_LT(box.Button.bottom, box.Height);
}

TEST(MessageBoxLayoutTest, LongTextsWrapToTheLimitAndGrowTheBox) {
  const std::string text(200, 'x');
  const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh";
  const MessageBoxLayout one = LayOutMessageBox(words, 16, 1000, TenEach);
  const MessageBoxLayout wrapped = LayOutMessageBox(words, 16, 100, TenEach);
  EXPECT_EQ(one.Lines.size(), 1u);
  EXPECT_EQ(wrapped.Lines.size(), 4u);
  EXPECT_EQ(wrapped.Height - one.Height, 16 * 3 - (32 - 16));  // beyond the icon's height
  for (std::size_t i = 1; i < wrapped.Lines.size(); ++i)
    EXPECT_EQ(wrapped.LineOrigins[i].y - wrapped.LineOrigins[i - 1].y, 16);
  // A single overlong word is broken at the limit, not the box widened.
  const MessageBoxLayout broken = LayOutMessageBox(text, 16, 300, TenEach);
  EXPECT_LE(broken.Width, 16 + 32 + 12 + 300 + 16);
  EXPECT_EQ(broken.Lines.size(), 7u);
}

}  // namespace
}  // namespace lumora
