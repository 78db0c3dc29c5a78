#include "main_window_fixture.h"

#include <filesystem>
#include <fstream>

#include "app/h.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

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

TEST_F(HelpWindowTest, MissingReadmeGivesTheFallbackLine) {
  fs::create_directory(Readme());  // a directory is not a readme
  Start({"/c"});
  EXPECT_EQ(HelpForm->Memo1->Lines(),
            (std::vector<std::string>{"Readme File not found. Try to grasp the meaning of the "
                                      "options with your own forces."}));
  EXPECT_TRUE(backend.MessageBoxes.empty());
}

TEST_F(HelpWindowTest, UnreadableReadmeIsReportedAndTheMemoStaysEmpty) {
  // A file that exists but whose content cannot be read, even by root.
  fs::create_symlink("/proc/self/mem", Readme());
  Start({"/s"});
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Cannot open file " + Readme().string() + ".");
  EXPECT_TRUE(HelpForm->Memo1->Lines().empty());
  EXPECT_EQ(form->Timer1->Interval(), 333u) << "the run goes on";
}

// An installed program: bin/lumora, with the readme in share/lumora/.
TEST_F(HelpWindowTest, InstalledProgramFindsTheReadmeUnderShareUnlessOneIsBesideIt) {
  struct Case {
    bool beside;
    bool shared;
    const char* shown;
  } cases[] = {{false, true, "shared"}, {true, true, "beside"}, {true, false, "beside"}};
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "share" / "lumora");
    backend.ExecutableDir = (dir / "bin").string();
    if (c.beside) std::ofstream(dir / "bin" / "lumora_readme.txt") << "beside\n";
    if (c.shared) std::ofstream(dir / "share" / "lumora" / "lumora_readme.txt") << "shared\n";
    auto program = CreateProgram(backend, registry, {"/c"});
    EXPECT_EQ(HelpForm->Memo1->Lines(), std::vector<std::string>{c.shown})
        << "beside " << c.beside << ", shared " << c.shared;
  }
}

TEST_F(HelpWindowTest, ReadmePathJoinsTheDirectoryEvenAtTheRoot) {
  EXPECT_EQ(THelpForm::ReadmePath("/opt/lumora"), "/opt/lumora/lumora_readme.txt");
  EXPECT_EQ(THelpForm::ReadmePath("/"), "//lumora_readme.txt");
  EXPECT_EQ(THelpForm::InstalledReadmePath("/usr/bin"),
            "/usr/bin/../share/lumora/lumora_readme.txt");
}

}  // namespace
}  // namespace lumora
