/*
 * Drives RegDocument on text held in memory: each test parses or builds a document, looks values
 * up with Find or KeyExists, and compares what Serialize returns with exact bytes. Three helpers
 * make the input: one turns LF into CRLF, one wraps a body in the header and the key section, one
 * widens ASCII to UTF-16. Tests that write go through SetDWord and then either compare the whole
 * text or parse the result again, because a write counts as right only if a later read finds it
 * and the other lines stay as they were. The tests share constant strings only, so they can run in
 * any order.
 */
#include "settings/reg_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace lumora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Given without a hive: the lookups below match it against sections under HKEY_CURRENT_USER, while
// the same path under HKEY_LOCAL_MACHINE does not count.
const char* const kKey = "Software\\Velmoth";

// Puts a CR before each LF, so the input must use bare LF; text that already had CRLF would come
// out as CR CR LF.
std::string Crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A file of one section under the header, CRLF line endings.
std::string Velmoth(const std::string& body) {
  // The conversion runs over the body too, so a continued hex line inside it also gets CRLF. The
  // header, a blank line and the section name come first, which makes the first body line number 4
  // in warnings.
  return Crlf("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Velmoth]\n" +
              body + "\n");
}

// Builds UTF-16 LE by giving each byte a zero high byte, so "A" becomes 41 00. This holds for
// ASCII only; other characters have to be patched in as bytes afterwards.
std::string Utf16(const std::string& ascii) {
  // The byte-order mark. Callers that need a fragment from the middle of a file cut these two
  // bytes off again.
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    // Has to be a char: appending the string literal "\0" would add nothing, since a C string ends
    // at its first NUL.
    out += '\0';
  }
  return out;
}

// Each row is parsed as the one value of a section. The hex forms are little-endian:
// hex(4):4d,01,00,00 is 0x0000014d, which is 333, the same as dword:0000014d.
TEST(RegDocumentTest, ValueLinesGiveTheirStoredType) {
  const struct {
    const char* line;
    // The data decides as well as the tag: hex(4) with four bytes is a DWord, with one byte it is
    // Other. A removal ("a"=-) reads as None, just like a value that is not there.
    RegValueType type;
    // Zero for each type but DWord, so the single byte of hex(4):01 must not leak out as the
    // number 1.
    std::uint32_t dword;
  } cases[] = {
      {"\"a\"=dword:0000014d", RegValueType::DWord, 333},
      {"\"a\"=dword:ffffffff", RegValueType::DWord, 0xFFFFFFFFu},
      {"\"a\"=DWORD:1", RegValueType::DWord, 1},
      {"\"a\" = dword:00000002  ", RegValueType::DWord, 2},
      {"\"a\"=hex(4):4d,01,00,00", RegValueType::DWord, 333},
      {"\"a\"=\"text\"", RegValueType::String, 0},
      {"\"a\"=\"say \\\"hi\\\" in C:\\\\\"", RegValueType::String, 0},
      {"\"a\"=hex(2):25,00,41,00,00,00", RegValueType::String, 0},
      {"\"a\"=hex:01,02,ff", RegValueType::Binary, 0},
      {"\"a\"=hex:", RegValueType::Binary, 0},
      {"\"a\"=hex:01,02,\\\n  03,04", RegValueType::Binary, 0},
      {"\"a\"=hex(4):01", RegValueType::Other, 0},
      {"\"a\"=hex(7):41,00,00,00,00,00", RegValueType::Other, 0},
      {"\"a\"=hex(b):01,00,00,00,00,00,00,00", RegValueType::Other, 0},
      {"\"a\"=-", RegValueType::None, 0},
  };
  for (const auto& c : cases) {
    const RegDocument doc = RegDocument::Parse(Velmoth(c.line), "f.reg");
    const RegDocument::Value v = doc.Find(kKey, "a");
    EXPECT_EQ(v.type, c.type) << c.line;
    EXPECT_EQ(v.dword, c.dword) << c.line;
    // A well-formed line of a type the program has no use for, such as hex(7), is not a fault of
    // the file and gives no warning.
    EXPECT_TRUE(doc.Warnings().empty()) << c.line;
  }
}

// In the file a quote or backslash within a name has a backslash before it; Find takes the plain
// name. Lookups ignore case both in value names and in key paths.
TEST(RegDocumentTest, NamesWithEscapesAndAnyCase) {
  const RegDocument doc = RegDocument::Parse(
      Velmoth("\"say \\\"hi\\\" \\\\ there\"=dword:00000001\n@=dword:00000002"), "f.reg");
  EXPECT_EQ(doc.Find(kKey, "say \"hi\" \\ there").dword, 1u);
  EXPECT_EQ(doc.Find(kKey, "SAY \"HI\" \\ THERE").dword, 1u);
  // The @ line is the key's default value, and it is found under the empty name.
  EXPECT_EQ(doc.Find(kKey, "").dword, 2u);
  EXPECT_EQ(doc.Find("software\\VELMOTH", "say \"hi\" \\ there").type, RegValueType::DWord);

  // Written names are escaped so that they read back.
  RegDocument written;
  // The name has one quote and one backslash, so two backslashes are added on writing: a"b\c is
  // stored as a\"b\\c. Without them the quote would end the name early when read back.
  written.SetDWord(kKey, "a\"b\\c", 3);
  EXPECT_THAT(written.Serialize(), HasSubstr("\"a\\\"b\\\\c\"=dword:00000003\r\n"));
  EXPECT_EQ(RegDocument::Parse(written.Serialize(), "f.reg").Find(kKey, "a\"b\\c").dword, 3u);
}

TEST(RegDocumentTest, FreshDocumentIsAnImportableExport) {
  RegDocument doc;
  // The header is not written for its own sake: it appears together with the first value.
  EXPECT_EQ(doc.Serialize(), "");
  doc.SetDWord(kKey, "int", 333);
  // Negative numbers are stored as their 32-bit two's complement: -7 is 0x100000000 - 7 =
  // 0xfffffff9.
  doc.SetDWord(kKey, "num", -7);
  doc.SetDWord(kKey, "bgcolor", INT32_MIN);
  // Values stand in the order they were first set, the text uses CRLF, and a blank line closes the
  // section.
  EXPECT_EQ(doc.Serialize(),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"
            "\"int\"=dword:0000014d\r\n"
            "\"num\"=dword:fffffff9\r\n"
            "\"bgcolor\"=dword:80000000\r\n"
            "\r\n");
  // Find gives the raw unsigned bits, so the -7 written above is compared as 0xFFFFFFF9.
  const RegDocument back = RegDocument::Parse(doc.Serialize(), "f.reg");
  EXPECT_EQ(back.Find(kKey, "num").dword, 0xFFFFFFF9u);
  EXPECT_EQ(back.Find(kKey, "bgcolor").dword, 0x80000000u);
}

// A file as a user might keep it: LF endings, comments, other hives and keys,
// values of every type, a line that cannot be read and no final newline.
const char* const kKeptFile =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "; my screen saver\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Velmoth]\n"
    "\"int\"=dword:00000001\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Velmoth]\n"
    "\"int\"=dword:00000064\n"
    "\"title\"=\"Grüße \\\"quoted\\\"\"\n"
    "\"blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,\\\n"
    "  15,16,17\n"
    "this is not a registry line\n"
    "; the colour\n"
    "\"bgcolor\"=dword:00ff0000\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Other]\n"
    "\"int\"=dword:00000002";

// The text mixes a comment, a continued hex line, an unreadable line and a missing final newline,
// so a serializer that rebuilt lines from parsed values would fail here. The CRLF copy shows that
// the line ending is kept as well.
TEST(RegDocumentTest, UnchangedDocumentKeepsEveryByte) {
  EXPECT_EQ(RegDocument::Parse(kKeptFile, "f.reg").Serialize(), kKeptFile);
  EXPECT_EQ(RegDocument::Parse(Crlf(kKeptFile), "f.reg").Serialize(), Crlf(kKeptFile));
}

TEST(RegDocumentTest, SettingAValueChangesOnlyItsLine) {
  RegDocument doc = RegDocument::Parse(kKeptFile, "f.reg");
  // 0x64 is 100. The HKEY_LOCAL_MACHINE section above it sets the same name to 1, so getting 1
  // here would mean the hive was ignored.
  EXPECT_EQ(doc.Find(kKey, "int").dword, 100u);
  EXPECT_EQ(doc.Find("Software\\Other", "int").dword, 2u);

  doc.SetDWord(kKey, "int", 7);
  std::string expected = kKeptFile;
  // The old data is 14 characters long and occurs once in the text, so this edit touches the one
  // line meant.
  expected.replace(expected.find("dword:00000064"), 14, "dword:00000007");
  EXPECT_EQ(doc.Serialize(), expected);

  // A new value goes after the key's last line, in the file's line ending.
  doc.SetDWord(kKey, "num", 12);
  const std::string after = "\"bgcolor\"=dword:00ff0000\n";
  // The insertion point is right behind the bgcolor line and before the blank line, so the blank
  // line still separates this key from the next.
  expected.insert(expected.find(after) + after.size(), "\"num\"=dword:0000000c\n");
  EXPECT_EQ(doc.Serialize(), expected);

  // A new key goes at the end, after a blank line.
  doc.SetDWord("Software\\Velmoth\\Sub", "x", 1);
  // The first newline ends the last line, which had none, and the second makes the blank line; the
  // new section then brings its own closing blank line.
  expected += "\n\n[HKEY_CURRENT_USER\\Software\\Velmoth\\Sub]\n\"x\"=dword:00000001\n\n";
  EXPECT_EQ(doc.Serialize(), expected);
}

// Sections are replayed in file order, as an import would do it. A repeated section adds to the
// key instead of replacing it, which is why total from the first one survives.
TEST(RegDocumentTest, ValuesAreWhatAnImportWouldLeave) {
  const std::string text = Crlf(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoth]\n"
      "\"int\"=dword:00000001\n"
      "\"num\"=dword:00000001\n"
      "\"total\"=dword:00000001\n\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoth]\n"
      "\"int\"=dword:00000002\n"
      "\"num\"=-\n\n");
  RegDocument doc = RegDocument::Parse(text, "f.reg");
  EXPECT_EQ(doc.Find(kKey, "int").dword, 2u);  // the later section wins
  EXPECT_EQ(doc.Find(kKey, "num").type, RegValueType::None);
  EXPECT_EQ(doc.Find(kKey, "total").dword, 1u);

  // Writing replaces the line that decides the value, the removal included.
  doc.SetDWord(kKey, "int", 3);
  // The removal line is overwritten in place. Changing the earlier "num" line instead would have
  // no effect, because the removal after it would still win.
  doc.SetDWord(kKey, "num", 4);
  std::string expected = text;
  expected.replace(expected.find("dword:00000002"), 14, "dword:00000003");
  // The text replaced, "num"=- with its quotes, is 7 characters.
  expected.replace(expected.find("\"num\"=-"), 7, "\"num\"=dword:00000004");
  EXPECT_EQ(doc.Serialize(), expected);
}

TEST(RegDocumentTest, DeletedKeysAndSubkeys) {
  const std::string deleted = Crlf(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoth]\n"
      "\"int\"=dword:00000001\n\n"
      "[-HKEY_CURRENT_USER\\Software]\n\n");
  RegDocument doc = RegDocument::Parse(deleted, "f.reg");
  // Deleting Software takes all keys below it along, although the deletion does not name
  // Software\Velmoth itself.
  EXPECT_FALSE(doc.KeyExists(kKey));
  EXPECT_EQ(doc.Find(kKey, "int").type, RegValueType::None);
  // The old "int" line cannot be reused, since the deletion after it would wipe the new value
  // again. The key therefore gets a fresh section behind the deletion.
  doc.SetDWord(kKey, "int", 5);
  EXPECT_EQ(doc.Serialize(),
            deleted + "[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n\"int\"=dword:00000005\r\n\r\n");
  EXPECT_TRUE(doc.KeyExists(kKey));

  const RegDocument sub = RegDocument::Parse(
      Crlf("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Velmoth\\Sub]\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\n"),
      "f.reg");
  // A section for a subkey brings its parent keys into being, even with no section of their own.
  EXPECT_TRUE(sub.KeyExists(kKey));
  EXPECT_TRUE(sub.KeyExists("SOFTWARE"));
  // Paths are compared by whole components: Velmot is a prefix of the text Velmoth but not a
  // parent of it.
  EXPECT_FALSE(sub.KeyExists("Software\\Velmot"));
  EXPECT_FALSE(sub.KeyExists("Software\\Elsewhere"));
}

// Software\Velmoth exists while it or one of its subkeys has a section no
// later deletion removed.
TEST(RegDocumentTest, DeletionsBelowTheKey) {
  // Order and depth decide each case. A deletion removes its key and what lies below it, not the
  // parent and not a sibling such as AB beside A, and a section that comes after the deletion
  // makes the key exist again.
  const struct {
    const char* sections;  // one per line, below HKEY_CURRENT_USER
    bool exists;
  } cases[] = {
      {"Software\\Velmoth\\A\n-Software\\Velmoth\\A", false},
      {"Software\\Velmoth\\A\\B\n-Software\\Velmoth\\A", false},
      {"Software\\Velmoth\\a\n-SOFTWARE\\velmoth\\A", false},
      {"Software\\Velmoth\\A\n-Software", false},
      {"Software\\Velmoth\\A\nSoftware\\Velmoth\\B\n-Software\\Velmoth\\A", true},
      {"-Software\\Velmoth\\A\nSoftware\\Velmoth\\A", true},
      {"Software\\Velmoth\\A\\B\n-Software\\Velmoth\\A\\B\\C", true},
      {"Software\\Velmoth\n-Software\\Velmoth\\A", true},
      {"Software\\Velmoth\\AB\n-Software\\Velmoth\\A", true},
      {"Software\\VelmothX\n-Software\\Other", false},
  };
  for (const auto& c : cases) {
    std::string text = "Windows Registry Editor Version 5.00\n\n";
    std::string sections = c.sections;
    // Splits at newlines and turns each piece into a section line: "-Software\Velmoth\A" becomes
    // [-HKEY_CURRENT_USER\Software\Velmoth\A]. The last piece has no newline, so its end is set to
    // the text's size; start then lands past the size and ends the loop.
    for (std::size_t start = 0; start < sections.size();) {
      std::size_t end = sections.find('\n', start);
      if (end == std::string::npos) end = sections.size();
      std::string line = sections.substr(start, end - start);
      const bool deletion = line[0] == '-';
      // The minus has to come off the path because in the section line it stands before the hive
      // name.
      if (deletion) line.erase(0, 1);
      text += std::string("[") + (deletion ? "-" : "") + "HKEY_CURRENT_USER\\" + line + "]\n";
      start = end + 1;
    }
    EXPECT_EQ(RegDocument::Parse(text, "f.reg").KeyExists(kKey), c.exists) << text;
  }
}

TEST(RegDocumentTest, UnreadableLinesAreKeptAndReportedWithTheirLine) {
  const std::string text =
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "\"early\"=dword:00000001\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoth]\n"
      "\"int\"=dword:zz\n"
      "\"num\"=dword:123456789\n"
      "\"open\n"
      "\"total\"=dword:00000003\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoth\n"
      "\"bgcolor\"=dword:00000004\n"
      "\"str\"=\"unterminated\n"
      "\"bin\"=hex:1,2,xyz\n";
  RegDocument doc = RegDocument::Parse(text, "/home/u/settings.reg");
  EXPECT_THAT(
      doc.Warnings(),
      ElementsAre(HasSubstr("/home/u/settings.reg:3: value outside of any key"),
                  HasSubstr("/home/u/settings.reg:5: value data not understood: \"int\"=dword:zz"),
                  HasSubstr("/home/u/settings.reg:6: value data not understood"),
                  HasSubstr("/home/u/settings.reg:7: line not understood: \"open"),
                  HasSubstr("/home/u/settings.reg:9: key name not understood"),
                  HasSubstr("/home/u/settings.reg:11: value data not understood"),
                  HasSubstr("/home/u/settings.reg:12: value data not understood")));
  // An unreadable line does not stop the parse: the good value after three bad lines is still
  // found.
  EXPECT_EQ(doc.Find(kKey, "total").dword, 3u);
  EXPECT_EQ(doc.Find(kKey, "int").type, RegValueType::None);
  // After a broken key name the values belong to no key.
  EXPECT_EQ(doc.Find(kKey, "bgcolor").type, RegValueType::None);

  EXPECT_EQ(doc.Serialize(), text);
  doc.SetDWord(kKey, "int", 1);
  std::string expected = text;
  // The unreadable "int" line is left alone and a new one is added after the last line of the key.
  // The text searched for has no closing bracket, so it matches the broken section name and not
  // the good one.
  expected.insert(expected.find("[HKEY_CURRENT_USER\\Software\\Velmoth\n"),
                  "\"int\"=dword:00000001\n");
  EXPECT_EQ(doc.Serialize(), expected);
}

// A warning quotes the line it is about as printable text: the raw bytes of
// a broken file (NULs, escapes, invalid UTF-8) never reach standard error or
// a box as they are.
TEST(RegDocumentTest, WarningsQuoteUnreadableLinesAsPrintableText) {
  // The length of 20 has to be given because the bytes hold a NUL, at which a plain C string would
  // end. It counts the final CR and LF, so adjust it when the bytes change.
  const std::string text = std::string("Windows Registry Editor Version 5.00\r\n") +
                           "\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n" +
                           std::string("\"a\0b\"=\x1B[2J\xFF\xFE caf\xC3\xA9\r\n", 20);
  const RegDocument doc = RegDocument::Parse(text, "f.reg");
  // Stops the test here if there is no warning, as the next check reads element 0.
  ASSERT_EQ(doc.Warnings().size(), 1u);
  // NUL, escape and the invalid bytes FF FE become \x codes, while the valid UTF-8 pair C3 A9
  // passes unchanged.
  EXPECT_EQ(doc.Warnings()[0],
            "f.reg:4: value data not understood: \"a\\x00b\"=\\x1B[2J\\xFF\\xFE caf\xC3\xA9");
}

TEST(RegDocumentTest, MissingHeaderIsReportedAndAddedOnWrite) {
  const std::string text = "[HKEY_CURRENT_USER\\Software\\Velmoth]\n\"int\"=dword:00000001\n";
  RegDocument doc = RegDocument::Parse(text, "f.reg");
  // A file without the header is still read; the warning alone tells of it.
  EXPECT_THAT(doc.Warnings(), ElementsAre(HasSubstr("f.reg:1: missing header")));
  EXPECT_EQ(doc.Find(kKey, "int").dword, 1u);
  doc.SetDWord(kKey, "int", 2);
  // The header and a blank line go in front in the file's own LF ending, not in the CRLF of a
  // fresh document.
  EXPECT_EQ(doc.Serialize(),
            "Windows Registry Editor Version "
            "5.00\n\n[HKEY_CURRENT_USER\\Software\\Velmoth]\n\"int\"=dword:00000002\n");

  // Only blank lines: nothing to report, written as a fresh file.
  RegDocument blank = RegDocument::Parse("\n  \n", "f.reg");
  EXPECT_TRUE(blank.Warnings().empty());
  blank.SetDWord(kKey, "int", 1);
  // The blank lines of the input are dropped, but their LF ending still decides how the new text
  // is written.
  EXPECT_EQ(blank.Serialize(),
            "Windows Registry Editor Version "
            "5.00\n\n[HKEY_CURRENT_USER\\Software\\Velmoth]\n\"int\"=dword:00000001\n\n");
}

TEST(RegDocumentTest, Utf16ExportsAreReadAndWrittenBackInUtf16) {
  // What regedit exports: UTF-16 LE with a byte-order mark and CRLF.
  std::string text =
      Utf16(Crlf("Windows Registry Editor Version "
                 "5.00\n\n[HKEY_CURRENT_USER\\Software\\Velmoth]\n\"int\"=dword:00000020\n"
                 "\"title\"=\"x\"\n\n"));
  // Put a non-ASCII character (U+00FC) and a surrogate pair (U+1F600) into the title.
  const std::size_t x = text.find(std::string("x\0\"\0", 4));
  // Swaps the two bytes of x for six: FC 00 is U+00FC, and U+1F600 is the pair D83D DE00, stored
  // low byte first as 3D D8 00 DE.
  text.replace(x, 2, std::string("\xFC\x00\x3D\xD8\x00\xDE", 6));

  RegDocument doc = RegDocument::Parse(text, "f.reg");
  EXPECT_EQ(doc.encoding(), RegDocument::Encoding::Utf16Le);
  EXPECT_TRUE(doc.Warnings().empty());
  EXPECT_EQ(doc.Find(kKey, "int").dword, 32u);
  EXPECT_EQ(doc.Find(kKey, "title").type, RegValueType::String);
  // The surrogate pair must come back byte for byte, so whatever form the text has in memory may
  // not lose it.
  EXPECT_EQ(doc.Serialize(), text);

  doc.SetDWord(kKey, "int", 7);
  std::string expected = text;
  const std::string old = Utf16("dword:00000020").substr(2);
  // The sizes are in bytes: 14 characters make 28 bytes in UTF-16. Both fragments have their
  // byte-order mark cut off, which would not occur in the middle of the file.
  expected.replace(expected.find(old), old.size(), Utf16("dword:00000007").substr(2));
  EXPECT_EQ(doc.Serialize(), expected);
}

// Writing a value must never change what another line means, whatever the
// file holds. Hex data ending in a backslash goes on into the next line, so
// a line cut off that way at the end of the file would swallow whatever a
// write puts after it.
TEST(RegDocumentTest, WritingNeverChangesTheMeaningOfOtherLines) {
  const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
  const std::string velmoth = "[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n";
  // Expected between a cut-off last line and a section added after it, so that the continuation
  // cannot reach the new section's name. Where the cut-off line is in the key itself, the new
  // value goes before that line and no guard is needed.
  const std::string guard = std::string(RegDocument::kCutOffGuard) + "\r\n";
  const struct {
    const char* what;
    std::string before;
    const char* name;  // written as 1
    // The complete expected text, so a change to any other line shows up too.
    std::string after;
  } cases[] = {
      {"cut off without a final newline, in the key",
       header + velmoth + "\"int\"=dword:0000014d\r\n\"onlyeven\"=hex:0\\", "num",
       header + velmoth +
           "\"int\"=dword:0000014d\r\n\"num\"=dword:00000001\r\n\"onlyeven\"=hex:0\\"},
      {"two backslashes on the last line, in the key", header + velmoth + "\"note\"=hex:00\\\\\r\n",
       "onlyeven", header + velmoth + "\"onlyeven\"=dword:00000001\r\n\"note\"=hex:00\\\\\r\n"},
      {"cut off in another key, so the key is added after it",
       header + "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"\"=hex\\\\", "int",
       header + "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"\"=hex\\\\\r\n" + guard + "\r\n" +
           velmoth + "\"int\"=dword:00000001\r\n\r\n"},
      {"missing final newline", header + velmoth + "\"int\"=dword:00000002", "num",
       header + velmoth + "\"int\"=dword:00000002\r\n\"num\"=dword:00000001\r\n"},
      {"CR-only line ends make one line, kept as it is",
       "\"a\"=hex:00,\\\r[HKEY_CURRENT_USER\\Software\\Velmoth]\r\"int\"=dword:00000002\r", "int",
       header +
           "\"a\"=hex:00,\\\r[HKEY_CURRENT_USER\\Software\\Velmoth]\r\"int\"=dword:"
           "00000002\r\r\n\r\n" +
           velmoth + "\"int\"=dword:00000001\r\n\r\n"},
      {"CR-only line end after a cut-off line", "\"a\"=hex:00,\\\r", "int",
       header + "\"a\"=hex:00,\\\r\r\n" + guard + "\r\n" + velmoth +
           "\"int\"=dword:00000001\r\n\r\n"},
      {"byte-order mark and CRLF, cut off in the key",
       "\xEF\xBB\xBF" + header + velmoth + "\"blob\"=hex:01,02,\\\r\n  03,\\", "int",
       "\xEF\xBB\xBF" + header + velmoth +
           "\"int\"=dword:00000001\r\n\"blob\"=hex:01,02,\\\r\n  03,\\"},
      {"byte-order mark and CRLF, cut off in a later key",
       "\xEF\xBB\xBF" + header + velmoth +
           "\"int\"=dword:00000002\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n\"b\"=hex(4):\\",
       "num",
       "\xEF\xBB\xBF" + header + velmoth +
           "\"int\"=dword:00000002\r\n\"num\"=dword:00000001\r\n\r\n" +
           "[HKEY_CURRENT_USER\\X]\r\n\"b\"=hex(4):\\"},
      {"a backslash ending a line that does not go on",
       header + velmoth + "\"s\"=\"C:\\\\\"\r\n; a\\", "num",
       header + velmoth + "\"s\"=\"C:\\\\\"\r\n\"num\"=dword:00000001\r\n; a\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegDocument doc = RegDocument::Parse(c.before, "f.reg");
    // Counted before the write, as the yardstick for the text read back: a write may not make
    // further lines unreadable.
    const std::size_t unreadable = doc.Warnings().size();
    doc.SetDWord(kKey, c.name, 1);
    EXPECT_EQ(doc.Serialize(), c.after);
    const RegDocument back = RegDocument::Parse(doc.Serialize(), "f.reg");
    // Fails if the line above swallowed the new value as its continuation.
    EXPECT_EQ(back.Find(kKey, c.name).dword, 1u);
    EXPECT_EQ(back.Find(kKey, c.name).type, RegValueType::DWord);
    // The cut-off line is still one line nobody can read, and only the
    // missing header is no longer reported.
    const bool headerAdded = c.before.find("Windows Registry") == std::string::npos;
    EXPECT_EQ(back.Warnings().size() + (headerAdded ? 1 : 0), unreadable);
    // An assertion rather than an expectation, because the loop below indexes both lists with the
    // same number.
    ASSERT_EQ(back.Lines().size(), doc.Lines().size())
        << "read back as the document that was written";
    for (std::size_t i = 0; i < doc.Lines().size(); ++i) {
      EXPECT_EQ(back.Lines()[i].text, doc.Lines()[i].text);
    }
  }
}

// The reproducer of a lost write: a file whose last line is cut-off hex and
// which lacks onlyeven. Each save must find the value it wrote the time before.
TEST(RegDocumentTest, SavesAfterACutOffLineFindTheirOwnValues) {
  std::string text = Velmoth("\"int\"=dword:0000014d\n\"note\"=hex:00\\\\");
  // The first round has to add onlyeven and the two later ones have to replace it; each parses the
  // bytes the round before produced. The last value written is 2.
  for (int save = 0; save < 3; ++save) {
    RegDocument doc = RegDocument::Parse(text, "f.reg");
    doc.SetDWord(kKey, "onlyeven", save);
    doc.SetDWord(kKey, "int", save);
    text = doc.Serialize();
  }
  const RegDocument doc = RegDocument::Parse(text, "f.reg");
  EXPECT_EQ(doc.Find(kKey, "onlyeven").dword, 2u);
  EXPECT_EQ(doc.Find(kKey, "int").dword, 2u);
  std::size_t count = 0;
  for (std::size_t at = text.find("onlyeven"); at != std::string::npos;
       at = text.find("onlyeven", at + 1))
    ++count;
  // Find alone would not notice a second line, because the later of two equal names wins. Counting
  // the name in the text shows whether a save added a duplicate instead of replacing its own line.
  EXPECT_EQ(count, 1u) << text;
}

TEST(RegDocumentTest, AnyBytesParseWithoutLoss) {
  const std::string inputs[] = {
      std::string("\0\0\0", 3),
      "[",
      "\"",
      "\r",
      "Windows Registry Editor Version "
      "5.00\n[HKEY_CURRENT_USER\\Software\\Velmoth]\n\"a\"=hex:01,\\",
      "Windows Registry Editor Version 5.00\n[]\n[-]\n\"a\"=hex(\n\"b\"=hex(zz):00\n@\n=\n",
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\xC3\x28\xFF\r\n",
  };
  for (const std::string& in : inputs) {
    RegDocument doc = RegDocument::Parse(in, "f.reg");
    // Compared before the write, since SetDWord may add a header and a section.
    EXPECT_EQ(doc.Serialize(), in);
    doc.SetDWord(kKey, "int", 1);
    EXPECT_EQ(RegDocument::Parse(doc.Serialize(), "f.reg").Find(kKey, "int").dword, 1u)
        << doc.Serialize();
  }
  // Half a UTF-16 character at the end is reported, not a crash, and kept
  // like a surrogate without its pair.
  const std::string oddText =
      Utf16("Windows Registry Editor Version 5.00\r\n\"") + std::string("\x00\xD8", 2) + "x";
  RegDocument odd = RegDocument::Parse(oddText, "f.reg");
  // Contains, not ElementsAre: this check asks for the one warning and leaves room for others
  // about the same text.
  EXPECT_THAT(odd.Warnings(), Contains(HasSubstr("f.reg: UTF-16 text ends in the middle")));
  EXPECT_EQ(odd.Serialize(), oddText);
  odd.SetDWord(kKey, "int", 1);
  // The comparison leaves out the last byte, the lone half character; all before it, the unpaired
  // surrogate D800 included, must survive the write.
  EXPECT_EQ(odd.Serialize().substr(0, oddText.size() - 1), oddText.substr(0, oddText.size() - 1));
}

}  // namespace
}  // namespace lumora
