#include "base/utf16.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

constexpr LoneSurrogates kReplace = LoneSurrogates::Replace;
constexpr LoneSurrogates kKeep = LoneSurrogates::Keep;

// Text that survives every direction unchanged, whatever becomes of lone
// surrogates: every length of sequence, the edges of each range, and a
// character outside the basic plane.
TEST(Utf16, WellFormedTextConvertsBothWays) {
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    std::u32string codePoints;
  } cases[] = {
      {"empty", "", u"", U""},
      {"ascii with a path", "C:\\Saver\\lumora.scr", u"C:\\Saver\\lumora.scr",
       U"C:\\Saver\\lumora.scr"},
      {"two-byte Cyrillic", "\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C", u"\u041F\u0443\u0442\u044C",
       U"\u041F\u0443\u0442\u044C"},
      {"three-byte edges", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF", U"\u0800\uFFFF"},
      {"last before surrogates", "\xED\x9F\xBF", u"\uD7FF", U"\uD7FF"},
      {"four-byte star", "\xF0\x9F\x8C\x9F", u"\U0001F31F", U"\U0001F31F"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", U"\U0010FFFF"},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3),
       std::u32string(U"a\0b", 3)},
  };
  for (const auto& c : cases) {
    for (const LoneSurrogates lone : {kReplace, kKeep}) {
      EXPECT_EQ(Utf8ToUtf16(c.utf8, lone), c.utf16) << c.name;
      EXPECT_EQ(Utf16ToUtf8(c.utf16, lone), c.utf8) << c.name;
    }
    EXPECT_EQ(Utf8ToCodePoints(c.utf8), c.codePoints) << c.name;
  }
}

// Malformed UTF-8 from outside (a file name, a command line, a settings
// file) must neither throw nor pass invalid text on: each bad sequence is one
// U+FFFD, and the character after it survives. An overlong form never stands
// for the character it spells (an overlong slash or quote would change what
// a path or a line says). Keeping lone surrogates lets an encoded surrogate
// through as its unit, and nothing else.
TEST(Utf16, MalformedUtf8BecomesReplacementCharacters) {
  const struct {
    const char* name;
    std::string utf8;
    std::u16string replaced;  // LoneSurrogates::Replace, and the code points
    std::u16string kept;      // LoneSurrogates::Keep
  } cases[] = {
      {"stray continuation", "a\x80z", u"a\uFFFDz", u"a\uFFFDz"},
      {"cut-off sequence at the end", "a\xE2\x82", u"a\uFFFD", u"a\uFFFD"},
      {"lead byte followed by ascii", "\xC3z", u"\uFFFDz", u"\uFFFDz"},
      {"overlong slash", "\xC0\xAFz", u"\uFFFDz", u"\uFFFDz"},
      {"overlong quote, three bytes", "\xE0\x80\xA2z", u"\uFFFDz", u"\uFFFDz"},
      {"overlong NUL, four bytes", "\xF0\x80\x80\x80z", u"\uFFFDz", u"\uFFFDz"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80z", u"\uFFFDz", u"\uFFFDz"},
      {"invalid lead byte", "\xFFz", u"\uFFFDz", u"\uFFFDz"},
      {"encoded high surrogate", "\xED\xA0\x80z", u"\uFFFDz",
       std::u16string{char16_t(0xD800), u'z'}},
      {"encoded low surrogate", "\xED\xBF\xBFz", u"\uFFFDz",
       std::u16string{char16_t(0xDFFF), u'z'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8, kReplace), c.replaced) << c.name;
    EXPECT_EQ(Utf8ToUtf16(c.utf8, kKeep), c.kept) << c.name;
    EXPECT_EQ(Utf8ToCodePoints(c.utf8), std::u32string(c.replaced.begin(), c.replaced.end()))
        << c.name;
  }
}

// A lone surrogate becomes U+FFFD, or, kept, its own three-byte form, which
// reads back as the same unit: a UTF-16 file is written back unit for unit.
TEST(Utf16, LoneSurrogatesAreReplacedOrKeptUnitForUnit) {
  const struct {
    const char* name;
    std::u16string utf16;
    std::string replaced;
    std::string kept;
  } cases[] = {
      {"high surrogate at the end", std::u16string(u"a") + char16_t(0xD83C), "a\xEF\xBF\xBD",
       "a\xED\xA0\xBC"},
      {"low surrogate alone", std::u16string(1, char16_t(0xDF1F)) + u"z", "\xEF\xBF\xBDz",
       "\xED\xBC\x9Fz"},
      {"two high surrogates then a pair",
       std::u16string{char16_t(0xD83C), char16_t(0xD83C), char16_t(0xDF1F)},
       "\xEF\xBF\xBD\xF0\x9F\x8C\x9F", "\xED\xA0\xBC\xF0\x9F\x8C\x9F"},
      {"a pair the wrong way round", std::u16string{char16_t(0xDF1F), char16_t(0xD83C)},
       "\xEF\xBF\xBD\xEF\xBF\xBD", "\xED\xBC\x9F\xED\xA0\xBC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(c.utf16, kReplace), c.replaced) << c.name;
    EXPECT_EQ(Utf16ToUtf8(c.utf16, kKeep), c.kept) << c.name;
    EXPECT_EQ(Utf8ToUtf16(c.kept, kKeep), c.utf16) << c.name;
  }
}

// Stepping through text by characters, as text is measured and broken: a
// character's bytes stay together, and a byte that begins no character (a
// stray continuation byte) goes with the character before it, so that no
// step ends inside a character. Walked from the text's first byte, whatever
// it is.
TEST(Utf8Steps, CharactersBeginWhereNoContinuationByteIs) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::size_t> steps;  // where each step from the first byte begins
    std::size_t characters;          // the bytes that begin a character
  } cases[] = {
      {"empty", "", {}, 0},
      {"ascii", "ab/c", {0, 1, 2, 3}, 4},
      {"every length of sequence", "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x8C\x9Fz", {0, 1, 3, 6, 10}, 5},
      {"stray continuation bytes", "a\x80\x80z", {0, 3}, 2},
      {"a cut-off sequence at the end", "a\xE2\x82", {0, 1}, 2},
      {"a lead byte followed by ascii", "\xC3z", {0, 1}, 2},
      {"a continuation byte first", "\x80z", {0, 1}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::size_t> steps;
    for (std::size_t i = 0; i < c.text.size(); i = NextUtf8Character(c.text, i)) steps.push_back(i);
    EXPECT_EQ(steps, c.steps) << c.name;
    EXPECT_EQ(CountUtf8Characters(c.text), c.characters) << c.name;
  }
}

// UTF-16 as a file stores it: low byte first, pairs and lone surrogates as
// their units, and half a unit at the end left out and reported. Read with
// lone surrogates kept, every whole unit is written back as it was.
TEST(Utf16, LittleEndianBytesReadAndWrittenUnitForUnit) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string bytes;
    std::string replaced;
    std::string kept;
    bool oddByte;
  } cases[] = {
      {"empty", "", "", "", false},
      {"ascii, low byte first", "a\0b\0"s, "ab", "ab", false},
      {"a unit above 0xFF", "\x1F\x04", "\xD0\x9F", "\xD0\x9F", false},
      {"a pair", "\x3C\xD8\x1F\xDF", "\xF0\x9F\x8C\x9F", "\xF0\x9F\x8C\x9F", false},
      {"a lone high surrogate", "\x3C\xD8z\0"s, "\xEF\xBF\xBDz", "\xED\xA0\xBCz", false},
      {"half a unit at the end", "a\0b"s, "a", "a", true},
      {"one byte alone", "a", "", "", true},
  };
  for (const auto& c : cases) {
    bool oddByte = !c.oddByte;
    EXPECT_EQ(Utf16LeToUtf8(c.bytes, oddByte, kReplace), c.replaced) << c.name;
    EXPECT_EQ(oddByte, c.oddByte) << c.name;
    oddByte = !c.oddByte;
    EXPECT_EQ(Utf16LeToUtf8(c.bytes, oddByte, kKeep), c.kept) << c.name;
    EXPECT_EQ(oddByte, c.oddByte) << c.name;
    EXPECT_EQ(Utf8ToUtf16Le(c.kept, kKeep), c.bytes.substr(0, c.bytes.size() & ~std::size_t(1)))
        << c.name;
  }
}

// What the user is shown of a text read from a file: printable characters
// as they are, everything else as an escape, cut to fit.
TEST(PrintableText, EscapesWhatCannotBeShownAndCutsToFit) {
  const struct {
    const char* name;
    std::string text;
    std::size_t max;
    std::string shown;
  } cases[] = {
      {"plain text", "\"int\"=dword:1", 60, "\"int\"=dword:1"},
      {"UTF-8 stays", "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x8C\x9F", 60,
       "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x8C\x9F"},
      {"a NUL and a tab", std::string("a\0b\tc", 5), 60, "a\\x00b\\x09c"},
      {"escape and DEL", "\x1B[31m\x7F", 60, "\\x1B[31m\\x7F"},
      {"a C1 control",
       "a\xC2\x85"
       "b",
       60,
       "a\\xC2\\x85"
       "b"},
      {"invalid bytes, then a good character", "\xFF\xC3\xC3\xBC", 60, "\\xFF\\xC3\xC3\xBC"},
      {"an encoded surrogate", "\xED\xA0\x80", 60, "\\xED\\xA0\\x80"},
      {"U+FFFD itself stays", "\xEF\xBF\xBD", 60, "\xEF\xBF\xBD"},
      {"cut at 10", "0123456789abc", 10, "0123456..."},
      {"cut before an escape, not in it", std::string("012345\0abc", 10), 10, "012345..."},
      {"cut keeps a character whole", "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC", 4, "\xC3\xBC..."},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.text, c.max), c.shown) << c.name;
}

}  // namespace
}  // namespace lumora
