#include "app/xscreensaver_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

// Lumora's line as XScreenSaver itself would write it.
const std::string kLumoraLine = "\t\t\t\tlumora --root\t\t\t\t    \\n\\\n";

// An app-defaults file in the shape Debian's XScreenSaver installs: comments,
// a preprocessor guard, settings, the list (its last entry with no
// continuation) and the names after it.
const std::string kAppDefaults =
    "! XScreenSaver app-defaults\n"
    "#error Do not run app-defaults files through xrdb!\n"
    "*mode:\t\t\trandom\n"
    "*programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n"
    "\t\t\t\tdeco --root\t\t\t\t    \\n\n"
    "\n"
    "*hacks.deco.name:    Deco\n";

// A file as xscreensaver-settings 6.06 writes it: the list ends with a
// continuation into an empty line, and settings follow it.
const std::string kOwnHead =
    "# XScreenSaver Preferences File\n"
    "# Written by xscreensaver-settings 6.06 for u on Tue Dec 15 18:06:53 2026.\n"
    "\n"
    "timeout:\t0:11:00\n"
    "mode:\t\tone\n"
    "selected:\t2\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "  \"Deco, slowly\"  deco --root --delay 9\t\t\t    \\n\\\n";
const std::string kOwnTail =
    "\n"
    "\n"
    "pointerHysteresis:  10\n";

TEST(XScreenSaverListTest, NoFileGetsTheDefaultListWithLumoraAtItsEnd) {
  const XScreenSaverList list = AddLumoraToXScreenSaverList(std::nullopt, kAppDefaults);
  EXPECT_EQ(list.Text,
            "# XScreenSaver Preferences File\n"
            "# Written by lumora --add-to-xscreensaver: XScreenSaver's own list of display\n"
            "# modes with Lumora at its end. Every other setting keeps XScreenSaver's\n"
            "# default until xscreensaver-settings saves this file.\n"
            "\n"
            "programs:\t\t\t\t\t\t\t\t      \\\n"
            "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
            "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
            "-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n"
            "\t\t\t\tdeco --root\t\t\t\t    \\n\\\n" +
                kLumoraLine + "\n");
  EXPECT_TRUE(list.Changed);
  EXPECT_EQ(list.Position, 5);
  EXPECT_FALSE(list.Disabled);
}

TEST(XScreenSaverListTest, OwnFormatKeepsEveryLineAndGainsOne) {
  const XScreenSaverList list = AddLumoraToXScreenSaverList(kOwnHead + kOwnTail, kAppDefaults);
  EXPECT_EQ(list.Text, kOwnHead + kLumoraLine + kOwnTail);
  EXPECT_TRUE(list.Changed);
  EXPECT_EQ(list.Position, 4);
}

TEST(XScreenSaverListTest, SecondRunChangesNothing) {
  for (const std::optional<std::string>& start :
       {std::optional<std::string>(), std::optional<std::string>(kOwnHead + kOwnTail),
        std::optional<std::string>("timeout: 0:05:00\n")}) {
    const XScreenSaverList first = AddLumoraToXScreenSaverList(start, kAppDefaults);
    const XScreenSaverList second = AddLumoraToXScreenSaverList(first.Text, kAppDefaults);
    EXPECT_FALSE(second.Changed) << first.Text;
    EXPECT_EQ(second.Text, first.Text);
    EXPECT_EQ(second.Position, first.Position);
  }
}

TEST(XScreenSaverListTest, AFileThatAlreadyRunsLumoraStaysAsItIs) {
  struct Case {
    const char* entry;
    std::int32_t position;
    bool disabled;
  } cases[] = {
      {"\t\t\t\tlumora --root\t\t\t\t    \\n\\\n", 4, false},
      {"-\t\t\t\tlumora --root\t\t\t\t    \\n\\\n", 4, true},
      {"- GL: \t\t\t\t/usr/local/bin/lumora -root --points 9  \\n\\\n", 4, true},
      {"  \"Star polygons\" lumora --root \\n\\\n", 4, false},
      {"default: lumora\\n\\\n", 4, false},
  };
  for (const Case& c : cases) {
    const std::string file = kOwnHead + c.entry + kOwnTail;
    const XScreenSaverList list = AddLumoraToXScreenSaverList(file, kAppDefaults);
    EXPECT_FALSE(list.Changed) << c.entry;
    EXPECT_EQ(list.Text, file) << c.entry;
    EXPECT_EQ(list.Position, c.position) << c.entry;
    EXPECT_EQ(list.Disabled, c.disabled) << c.entry;
  }
  // Only a program named lumora counts.
  for (const char* other : {"\t\t\t\tlumora-gl --root \\n\\\n", "\t\t\t\tdeco --lumora \\n\\\n",
                            "\t\t\t\t\"lumora\" deco --root \\n\\\n"}) {
    const XScreenSaverList list =
        AddLumoraToXScreenSaverList(kOwnHead + other + kOwnTail, kAppDefaults);
    EXPECT_TRUE(list.Changed) << other;
    EXPECT_EQ(list.Position, 5) << other;
  }
}

// Lists that do not end as XScreenSaver ends them: only their last line may
// change, to lead on to Lumora's, and no entry runs into Lumora's.
TEST(XScreenSaverListTest, OtherListEndings) {
  struct Case {
    const char* what;
    std::string file;
    std::string expected;
    std::int32_t position;
  } cases[] = {
      {"the app-defaults' ending",
       "programs: \\\n  maze -root \\n\\\n  deco -root \\n\nlock: False\n",
       "programs: \\\n  maze -root \\n\\\n  deco -root \\n\\\n"
       "\t\t\t\tlumora --root\t\t\t\t    \\n\nlock: False\n",
       3},
      {"a last entry with no \\n", "programs: \\\n  maze -root \\n\\\n  deco -root\n",
       "programs: \\\n  maze -root \\n\\\n  deco -root\\\n"
       "\\n\t\t\t\tlumora --root\t\t\t\t    \\n\n",
       3},
      {"one line", "programs: maze -root \\n deco -root",
       "programs: maze -root \\n deco -root\\\n\\n\t\t\t\tlumora --root\t\t\t\t    \\n\n", 3},
      {"an empty list", "programs:\n", "programs:\\\n\t\t\t\tlumora --root\t\t\t\t    \\n\n", 1},
      {"a continuation into the end of the file", "programs: \\\n  maze -root \\n\\\n",
       "programs: \\\n  maze -root \\n\\\n\t\t\t\tlumora --root\t\t\t\t    \\n\n", 2},
      {"the later of two lists", "programs: maze -root \\n\nprograms: deco -root \\n\n",
       "programs: maze -root \\n\nprograms: deco -root \\n\\\n"
       "\t\t\t\tlumora --root\t\t\t\t    \\n\n",
       2},
  };
  for (const Case& c : cases) {
    const XScreenSaverList list = AddLumoraToXScreenSaverList(c.file, std::nullopt);
    EXPECT_EQ(list.Text, c.expected) << c.what;
    EXPECT_EQ(list.Position, c.position) << c.what;
  }
}

TEST(XScreenSaverListTest, AFileWithoutAListGetsTheDefaultOne) {
  const std::string file = "# mine\ntimeout:\t0:05:00\nlock:\t\tTrue";  // no last newline
  const XScreenSaverList list = AddLumoraToXScreenSaverList(file, kAppDefaults);
  EXPECT_EQ(list.Text, file +
                           "\n\nprograms:\t\t\t\t\t\t\t\t      \\\n"
                           "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                           "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                           "-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n"
                           "\t\t\t\tdeco --root\t\t\t\t    \\n\\\n" +
                           kLumoraLine + "\n");
  EXPECT_EQ(list.Position, 5);
}

// Files with a list of savers, in the shapes that add and remove meet.
struct ListFile {
  const char* what;
  std::string file;
};
const std::vector<ListFile> kListFiles = {
    {"XScreenSaver's own format", kOwnHead + kOwnTail},
    {"the app-defaults' ending",
     "programs: \\\n  maze -root \\n\\\n  deco -root \\n\nlock: False\n"},
    {"a last entry with no \\n", "programs: \\\n  maze -root \\n\\\n  deco -root\n"},
    {"an empty list", "programs:\n"},
    {"the later of two lists", "programs: maze -root \\n\nprograms: deco -root \\n\n"},
};

// The same text with Windows line ends.
std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A file with CR LF line ends (edited on Windows, say) keeps them: its
// continuations stay continuations (the backslash before the CR), and the
// new lines end in CR LF too, so the file is what the same edit of its LF
// twin gives, with CR LF line ends.
TEST(XScreenSaverListTest, WindowsLineEndsStayAndNewLinesGetThem) {
  // And two that removal does not give back as they were: the continuation
  // is ended, and the default list comes in.
  std::vector<ListFile> cases = kListFiles;
  cases.push_back(
      {"a continuation into the end of the file", "programs: \\\n  maze -root \\n\\\n"});
  cases.push_back({"no list, no last newline", "# mine\ntimeout:\t0:05:00\nlock:\t\tTrue"});
  for (const ListFile& c : cases) {
    SCOPED_TRACE(c.what);
    const XScreenSaverList unix = AddLumoraToXScreenSaverList(c.file, kAppDefaults);
    const XScreenSaverList windows = AddLumoraToXScreenSaverList(Crlf(c.file), kAppDefaults);
    EXPECT_EQ(windows.Text, Crlf(unix.Text));
    EXPECT_EQ(windows.Position, unix.Position);
    EXPECT_TRUE(windows.Changed);
    // Run again, it finds Lumora and changes nothing.
    EXPECT_FALSE(AddLumoraToXScreenSaverList(windows.Text, kAppDefaults).Changed);
  }
}

// In a file of both kinds of line ends, each old line keeps its own; the new
// lines take the kind of the first line.
TEST(XScreenSaverListTest, MixedLineEndsStayAsTheyWere) {
  const XScreenSaverList list =
      AddLumoraToXScreenSaverList(std::string("# mine\r\nlock:\tTrue\n"), kAppDefaults);
  EXPECT_EQ(list.Text.rfind("# mine\r\nlock:\tTrue\n", 0), 0u) << list.Text;
  EXPECT_NE(list.Text.find("programs:"), std::string::npos);
  EXPECT_NE(list.Text.find("lumora"), std::string::npos);
  EXPECT_EQ(list.Text.find("True\r\n"), std::string::npos);
}

TEST(XScreenSaverListTest, AListFromMissingDefaultsIsAnError) {
  EXPECT_THROW(AddLumoraToXScreenSaverList(std::nullopt, std::nullopt), NoXScreenSaverDefaults);
  EXPECT_THROW(AddLumoraToXScreenSaverList("lock: True\n", std::nullopt), NoXScreenSaverDefaults);
  EXPECT_THROW(AddLumoraToXScreenSaverList(std::nullopt, "*mode: random\n"), Error);
  // A "programs" in a comment or inside another value is no list.
  EXPECT_THROW(AddLumoraToXScreenSaverList(std::nullopt,
                                           "! *programs: maze \\n\n*textProgram: fortune \\\n"
                                           "programs: x\n"),
               Error);
}

// ---- taking Lumora out again ----

// What the file was before Lumora was added comes back byte for byte, with
// either kind of line end.
TEST(XScreenSaverListTest, RemoveUndoesAdd) {
  for (const ListFile& c : kListFiles) {
    for (const bool crlf : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (crlf ? ", CR LF" : ""));
      const std::string file = crlf ? Crlf(c.file) : c.file;
      const XScreenSaverRemoval removal =
          RemoveLumoraFromXScreenSaverList(AddLumoraToXScreenSaverList(file, kAppDefaults).Text);
      EXPECT_EQ(removal.Text, file);
      EXPECT_TRUE(removal.Changed);
      EXPECT_FALSE(RemoveLumoraFromXScreenSaverList(removal.Text).Changed);
    }
  }
}

// Lumora's entry in any of its forms goes, alone on its line or sharing it,
// and every other byte stays.
TEST(XScreenSaverListTest, RemoveTakesOutEveryEntryThatRunsLumora) {
  const struct {
    const char* what;
    std::string file;
    std::string expected;
  } cases[] = {
      {"with a folder, options, a visual and switched off",
       kOwnHead + "- GL: \t\t\t\t/usr/local/bin/lumora -root --points 9  \\n\\\n" + kOwnTail,
       kOwnHead + kOwnTail},
      {"with a name of its own", kOwnHead + "  \"Star polygons\" lumora --root \\n\\\n" + kOwnTail,
       kOwnHead + kOwnTail},
      {"in the middle of the list",
       "programs: \\\n  maze -root \\n\\\n  lumora --root \\n\\\n  deco -root \\n\\\n\n",
       "programs: \\\n  maze -root \\n\\\n  deco -root \\n\\\n\n"},
      {"twice", "programs: \\\n  lumora --root \\n\\\n  maze -root \\n\\\n  lumora -root \\n\\\n\n",
       "programs: \\\n  maze -root \\n\\\n\n"},
      {"sharing a line", "programs: maze -root \\n lumora --root \\n deco -root \\n\n",
       "programs: maze -root \\n  deco -root \\n\n"},
      {"on the list's first line", "programs: lumora --root \\n\\\n  maze -root \\n\n",
       "programs: \\\n  maze -root \\n\n"},
      {"spread over two lines", "programs: \\\n  maze -root \\n\\\n  lumora \\\n --root \\n\\\n\n",
       "programs: \\\n  maze -root \\n\\\n\n"},
  };
  for (const auto& c : cases) {
    const XScreenSaverRemoval removal = RemoveLumoraFromXScreenSaverList(c.file);
    EXPECT_EQ(removal.Text, c.expected) << c.what;
    EXPECT_TRUE(removal.Changed) << c.what;
  }
  // Nothing to take out: the text comes back as it was.
  for (const std::string& file :
       {std::string(), std::string("lock: True\n"), kOwnHead + kOwnTail,
        kOwnHead + "\t\t\t\tlumora-gl --root \\n\\\n" + kOwnTail,
        std::string("! programs: lumora --root\nprograms: maze -root \\n\n")}) {
    const XScreenSaverRemoval removal = RemoveLumoraFromXScreenSaverList(file);
    EXPECT_FALSE(removal.Changed) << file;
    EXPECT_EQ(removal.Text, file);
  }
  // A file Lumora's own add made from the defaults keeps their list.
  const XScreenSaverRemoval made = RemoveLumoraFromXScreenSaverList(
      AddLumoraToXScreenSaverList(std::nullopt, kAppDefaults).Text);
  EXPECT_EQ(made.Text.find("lumora --root"), std::string::npos) << made.Text;
  EXPECT_NE(made.Text.find("\t\t\t\tdeco --root\t\t\t\t    \\n\\\n\n"), std::string::npos)
      << made.Text;
}

// The saver "selected" names stays selected; Lumora selected in mode "one"
// is reported, for the user to choose another.
TEST(XScreenSaverListTest, RemoveKeepsTheSelectedSaver) {
  const std::string list =
      "\nprograms: \\\n  maze -root \\n\\\n  lumora --root \\n\\\n  deco -root \\n\\\n\n";
  const struct {
    const char* mode;
    const char* selected;
    const char* selectedAfter;
    bool wasTheOne;
  } cases[] = {
      {"one", "0", "0", false},     // maze
      {"one", "1", "1", true},      // Lumora
      {"one", "2", "1", false},     // deco, one place earlier now
      {"random", "1", "1", false},  // Lumora, but not the one
      {"one", "-1", "-1", false},   // nothing selected
  };
  for (const auto& c : cases) {
    const std::string head = std::string("mode:\t\t") + c.mode + "\nselected:\t";
    const XScreenSaverRemoval removal =
        RemoveLumoraFromXScreenSaverList(head + c.selected + "\n" + list);
    EXPECT_EQ(removal.Text, head + c.selectedAfter +
                                "\n\nprograms: \\\n  maze -root \\n\\\n  deco -root \\n\\\n\n")
        << c.mode << " " << c.selected;
    EXPECT_EQ(removal.WasTheOneSelected, c.wasTheOne) << c.mode << " " << c.selected;
  }
}

}  // namespace
}  // namespace lumora
