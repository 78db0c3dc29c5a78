#include <filesystem>
#include <fstream>

#include "app/h.h"
#include "app/readme_lines.h"
#include "exclusive_open.h"
#include "main_window_fixture.h"
#include "test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace lumora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotFound =
    "Readme File not found. Try to grasp the meaning of the options with your own forces.";

class HelpWindowTest : public MainWindowTest {
 protected:
  void SetUp() override { backend.ExecutableDir = dir.string(); }
  fs::path Readme() const { return dir / "lumora_readme.txt"; }

  TestFolder folder;
  const fs::path& dir = folder.Path();
};

TEST_F(HelpWindowTest, ShowsTheReadmeBesideTheProgram) {
  // Binary mode keeps \r\n as written on every platform, and the temporary stream closes the file
  // at the end of the statement, before the program reads it.
  std::ofstream(Readme(), std::ios::binary) << "Lumora\r\n\r\nKeys: space pauses.\r\n";
  Start({"/c"});
  ASSERT_NE(HelpForm, nullptr);
  EXPECT_EQ(HelpForm->Memo1->Lines(),
            (std::vector<std::string>{"Lumora", "", "Keys: space pauses."}));
  EXPECT_FALSE(HelpForm->Visible());
  form->Button6->UserClick();
  EXPECT_TRUE(HelpForm->Visible());
  EXPECT_EQ(HelpForm->Caption(), "Help/About");
  HelpForm->Button1->UserClick();
  EXPECT_FALSE(HelpForm->Visible());
  EXPECT_FALSE(app->Terminated()) << "hiding the help window leaves the program running";
}

// The executable's directory comes as UTF-8; on Windows a name outside the
// system's code page must still find the readme.
TEST_F(HelpWindowTest, FindsTheReadmeInADirectoryWithANonAsciiName) {
  const fs::path named =
      dir / fs::u8path("\xD0\x97\xD0\xB2\xD1\x91\xD0\xB7\xD0\xB4\xD1\x8B \xC3\xBC");
  fs::create_directories(named);
  std::ofstream(named / "lumora_readme.txt", std::ios::binary) << "Lumora\r\n";
  backend.ExecutableDir = named.u8string();
  Start({"/c"});
  ASSERT_NE(HelpForm, nullptr);
  EXPECT_EQ(HelpForm->Memo1->Lines(), (std::vector<std::string>{"Lumora"}));
  EXPECT_TRUE(backend.MessageBoxes.empty());
}

TEST_F(HelpWindowTest, MissingReadmeGivesTheFallbackLine) {
  fs::create_directory(Readme());  // a directory is not a readme
  Start({"/c"});
  EXPECT_EQ(HelpForm->Memo1->Lines(), (std::vector<std::string>{kNotFound}));
  EXPECT_TRUE(backend.MessageBoxes.empty());
}

// A readme that is there but cannot be read, or is no regular file, is
// reported once the program's loop runs, so that the box never holds back
// the first picture; the memo stays empty and the run goes on.
TEST_F(HelpWindowTest, UnreadableReadmeIsReportedOnceTheWindowShows) {
  // A file that exists but whose content cannot be read, even by an
  // administrator or root.
#ifdef _WIN32
  ExclusiveOpen lock(Readme());
  ASSERT_TRUE(lock.IsOpen());
#else
  fs::create_symlink("/proc/self/mem", Readme());
#endif
  Start({"/s"});
  EXPECT_TRUE(backend.MessageBoxes.empty()) << "no box before the window shows";
  EXPECT_TRUE(Form1->Visible());
  backend.Advance(1);
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Cannot open file " + Readme().string() + ".");
  EXPECT_TRUE(HelpForm->Memo1->Lines().empty());
  EXPECT_EQ(form->Timer1->Interval(), 333u) << "the run goes on";
  backend.Advance(1000);
  EXPECT_EQ(backend.MessageBoxes.size(), 1u) << "one box";
}

#ifndef _WIN32
// Neither a FIFO, which a plain open would wait on for a writer, nor a
// device that never ends is read.
TEST_F(HelpWindowTest, AReadmeThatIsNoRegularFileIsNotRead) {
  for (const char* kind : {"fifo", "device"}) {
    fs::remove(Readme());
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo(Readme().c_str(), 0600), 0);
    } else {
      fs::create_symlink("/dev/zero", Readme());
    }
    backend.MessageBoxes.clear();
    auto run = CreateProgram(backend, registry, {"/c"});
    run->Run();
    backend.Advance(1);
    ASSERT_EQ(backend.MessageBoxes.size(), 1u) << kind;
    EXPECT_EQ(backend.MessageBoxes[0].Text, "Cannot open file " + Readme().string() + ".") << kind;
    EXPECT_TRUE(HelpForm->Memo1->Lines().empty()) << kind;
  }
}
#endif

// A readme past the bound shows its first part and says that the rest was
// not loaded; a sparse file of a gigabyte costs no more than that.
TEST_F(HelpWindowTest, AHugeReadmeShowsItsFirstPart) {
  {
    std::ofstream out(Readme(), std::ios::binary);
    out << "Lumora\n";
  }
  fs::resize_file(Readme(), std::uintmax_t(1) << 30);
  Start({"/c"});
  const std::vector<std::string>& lines = HelpForm->Memo1->Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "Lumora");
  EXPECT_EQ(lines.back(), kReadmeNotLoaded);
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  EXPECT_EQ(bytes - std::string(kReadmeNotLoaded).size(), kReadmeBytes - 1)
      << "the first 1 MiB without its one line end";
  EXPECT_TRUE(backend.MessageBoxes.empty());
}

// An installed Linux program: bin/lumora, or the configuration window's
// libexec/lumora/lumora-config, with the readme in share/lumora/. On
// Windows the readme is read beside the program only: a share/lumora/ that
// happens to lie near it is not Lumora's.
TEST_F(HelpWindowTest, TheReadmeIsBesideTheProgramOrOnLinuxUnderShare) {
#ifdef _WIN32
  constexpr const char* kShared = kNotFound;
#else
  constexpr const char* kShared = "shared";
#endif
  struct Case {
    const char* program;  // the executable's directory under the prefix
    bool beside;
    bool shared;
    const char* shown;
  } cases[] = {{"bin", false, true, kShared},
               {"bin", true, true, "beside"},
               {"bin", true, false, "beside"},
               {"bin", false, false, kNotFound},
               {"libexec/lumora", false, true, kShared},
               {"libexec/lumora", true, true, "beside"},
               {"libexec/lumora", false, false, kNotFound}};
  for (const Case& c : cases) {
    // Clears the readme files of the case before. The texts written below tell which of the two
    // files was read.
    fs::remove_all(dir);
    const fs::path program = dir / c.program;
    fs::create_directories(program);
    fs::create_directories(dir / "share" / "lumora");
    backend.ExecutableDir = program.string();
    if (c.beside) std::ofstream(program / "lumora_readme.txt") << "beside\n";
    if (c.shared) std::ofstream(dir / "share" / "lumora" / "lumora_readme.txt") << "shared\n";
    auto run = CreateProgram(backend, registry, {"/c"});
    EXPECT_EQ(HelpForm->Memo1->Lines(), std::vector<std::string>{c.shown})
        << c.program << ": beside " << c.beside << ", shared " << c.shared;
  }
}

// Lines past the bound are broken at a space in their second half, else
// before the character that would not fit; a cut file loses the character
// cut in two and ends in the note.
TEST(ReadmeLinesTest, BreaksLongLinesAndMarksACut) {
  const std::string k(kReadmeLineBytes, 'k');
  const std::string half(kReadmeLineBytes / 2, 'h');
  const std::string cyrillic = "\xD0\x96";  // two bytes
  struct Case {
    const char* what;
    std::string text;
    bool cut;
    std::vector<std::string> lines;
  } cases[] = {
      {"short lines", "a\r\nb\rc\n", false, {"a", "b", "c"}},
      {"a line of the bound", k + "\nb", false, {k, "b"}},
      {"a word past the bound", k + "kk", false, {k, "kk"}},
      {"a space in the second half", half + " " + half + "zz", false, {half + " ", half + "zz"}},
      {"a space in the first half only", "a " + k, false, {"a " + k.substr(2), "kk"}},
      {"a character across the bound",
       std::string(kReadmeLineBytes - 1, 'k') + cyrillic,
       false,
       {std::string(kReadmeLineBytes - 1, 'k'), cyrillic}},
      {"a cut", "a\nb", true, {"a", "b", kReadmeNotLoaded}},
      {"a cut in a character", "a\nb" + cyrillic.substr(0, 1), true, {"a", "b", kReadmeNotLoaded}},
      {"a cut after a whole character", "b" + cyrillic, true, {"b" + cyrillic, kReadmeNotLoaded}},
      {"a cut in a line end", "a\r", true, {"a", kReadmeNotLoaded}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadmeLines(c.text, c.cut), c.lines) << c.what;
}

// The separator is added even when the directory already ends in one, so / gives
// //lumora_readme.txt. ReadmePaths puts the file beside the program first; of the Linux candidates
// after it, the second suits bin and the third libexec/lumora.
TEST_F(HelpWindowTest, ReadmePathJoinsTheDirectoryEvenAtTheRoot) {
#ifdef _WIN32
  EXPECT_EQ(THelpForm::ReadmePath("C:\\Lumora"), "C:\\Lumora\\lumora_readme.txt");
  EXPECT_EQ(THelpForm::ReadmePath("C:\\"), "C:\\\\lumora_readme.txt");
  EXPECT_EQ(THelpForm::ReadmePaths("C:\\Program Files\\Lumora"),
            (std::vector<std::string>{"C:\\Program Files\\Lumora\\lumora_readme.txt"}));
#else
  EXPECT_EQ(THelpForm::ReadmePath("/opt/lumora"), "/opt/lumora/lumora_readme.txt");
  EXPECT_EQ(THelpForm::ReadmePath("/"), "//lumora_readme.txt");
  EXPECT_EQ(THelpForm::ReadmePaths("/usr/libexec/lumora"),
            (std::vector<std::string>{"/usr/libexec/lumora/lumora_readme.txt",
                                      "/usr/libexec/lumora/../share/lumora/lumora_readme.txt",
                                      "/usr/libexec/lumora/../../share/lumora/lumora_readme.txt"}));
#endif
}

}  // namespace
}  // namespace lumora
