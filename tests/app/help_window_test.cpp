#include <filesystem>
#include <fstream>

#include "app/h.h"
#include "main_window_fixture.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace lumora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotFound =
    "Readme File not found. Try to grasp the meaning of the options with your own forces.";

class HelpWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("help_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    backend.ExecutableDir = dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Readme() const { return dir / "lumora_readme.txt"; }

  fs::path dir;
};

TEST_F(HelpWindowTest, ShowsTheReadmeBesideTheProgram) {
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

#ifdef _WIN32
// Holds a file open with no sharing: until it is closed, nobody else can open it.
class ExclusiveOpen {
 public:
  explicit ExclusiveOpen(const fs::path& path)
      : handle_(CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ExclusiveOpen() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  ExclusiveOpen(const ExclusiveOpen&) = delete;
  ExclusiveOpen& operator=(const ExclusiveOpen&) = delete;
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};
#endif

TEST_F(HelpWindowTest, UnreadableReadmeIsReportedAndTheMemoStaysEmpty) {
  // A file that exists but whose content cannot be read, even by an
  // administrator or root.
#ifdef _WIN32
  ExclusiveOpen lock(Readme());
  ASSERT_TRUE(lock.IsOpen());
#else
  fs::create_symlink("/proc/self/mem", Readme());
#endif
  Start({"/s"});
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Cannot open file " + Readme().string() + ".");
  EXPECT_TRUE(HelpForm->Memo1->Lines().empty());
  EXPECT_EQ(form->Timer1->Interval(), 333u) << "the run goes on";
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
