#include "main_window_fixture.h"

#include "settings/settings_layout.h"

namespace lumora {
namespace {

constexpr const char* kKey = "Software\\Velmoth";

class SettingsTest : public MainWindowTest {
 protected:
  std::vector<std::string> WrittenNames(std::size_t from, std::size_t count) const {
    std::vector<std::string> names;
    for (std::size_t i = from; i < from + count && i < registry.WriteLog().size(); ++i) {
      names.push_back(registry.WriteLog()[i].first);
    }
    return names;
  }
};

TEST_F(SettingsTest, EmptyStoreGivesTheDefaultsAndTheFirstSaveWritesAllSixteen) {
  Start();
  EXPECT_EQ(form->LineDelay, 333);
  EXPECT_EQ(form->FigureDelay, 1500);
  EXPECT_EQ(form->Figure.PointCount, 7);
  EXPECT_EQ(form->Figure.EndCount, 128);
  const std::vector<std::string> saveOrder(settings::kSaveOrder.begin(),
                                           settings::kSaveOrder.end());
  EXPECT_EQ(WrittenNames(0, 16), saveOrder);
  const std::pair<const char*, std::int32_t> stored[] = {
      {"int", 333},       {"num", 7},          {"total", 128},      {"bgcolor", 0},
      {"drawcolor", 0x00FF00}, {"fontcolor", 0xFFFFFF}, {"int2", 1500}, {"randomcolor", 1},
      {"shownumber", 1},  {"pingpong", 0},     {"randomnew", 1},    {"framearound", 0},
      {"displaytime", 0}, {"closeonmove", 0},  {"closeonclick", 1}, {"onlyeven", 1}};
  for (auto [name, value] : stored) EXPECT_EQ(registry.DWord(kKey, name), value) << name;
}

TEST_F(SettingsTest, StoredValuesAreUsedAndBooleansAreNonZero) {
  registry.SetDWord(kKey, "num", 12);
  registry.SetDWord(kKey, "int", 100);
  registry.SetDWord(kKey, "bgcolor", 0x800000);
  registry.SetDWord(kKey, "randomcolor", 0);
  registry.SetDWord(kKey, "randomnew", 0);
  registry.SetDWord(kKey, "pingpong", 5);
  registry.SetDWord(kKey, "closeonclick", 0);
  Start();
  EXPECT_EQ(form->Figure.PointCount, 12);
  EXPECT_EQ(form->Figure.StartCount, 12);
  EXPECT_EQ(form->Timer1->Interval(), 100u);
  EXPECT_TRUE(form->Figure.PingPong);
  EXPECT_FALSE(form->CloseOnClick);
  EXPECT_EQ(Pixel(500, 500), 0x800000u);
  EXPECT_EQ(Pixel(0, 0), clLime) << "fixed colours draw the border in the line colour";
  backend.Advance(100 * 13 + 1500 + 100 * 15);
  EXPECT_GT(form->Figure.PointCount, 12);
  form->Button3Click();
  EXPECT_EQ(form->Figure.PointCount, 12) << "Stop returns to the stored start count";
}

TEST_F(SettingsTest, ValueOfTheWrongTypeEndsTheLoadAndStartUp) {
  registry.SetValue(kKey, "num", RegValueType::String);
  registry.SetDWord(kKey, "int", 100);    // before num: read
  registry.SetDWord(kKey, "total", 50);   // after num: not read
  registry.SetDWord(kKey, "shownumber", 0);
  Start();
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Invalid data type for 'num'.");
  EXPECT_EQ(form->LineDelay, 100);
  EXPECT_EQ(form->Figure.EndCount, 128);
  EXPECT_TRUE(form->ShowNumber);
  EXPECT_EQ(form->Timer1->Interval(), 0u) << "no Start";
  EXPECT_EQ(form->Cursor(), TCursor::crCross) << "the rest of start-up did not run";
  EXPECT_TRUE(form->Visible()) << "the window still opens";
  EXPECT_TRUE(registry.WriteLog().empty());
}

TEST_F(SettingsTest, ClosingSavesTheStartCountAndEscapeSavesNothing) {
  registry.SetDWord(kKey, "pingpong", 1);
  Start();
  backend.Advance(60000);
  ASSERT_NE(form->Figure.PointCount, 7);
  registry.SetDWord(kKey, "int", 999);  // as if changed elsewhere since
  form->UserKeyPress(27);
  EXPECT_EQ(registry.DWord(kKey, "int"), 999) << "Escape writes nothing";

  HeadlessBackend be;
  auto program = CreateProgram(be, registry, {"/s"});
  program->Run();
  be.Advance(60000);
  ASSERT_NE(Form1->Figure.PointCount, 7);
  registry.SetDWord(kKey, "num", 55);  // what the close must write over
  Form1->Image1->UserClick();
  EXPECT_TRUE(program->Terminated());
  EXPECT_EQ(registry.DWord(kKey, "num"), 7) << "the start count, not the count on screen";
  EXPECT_EQ(registry.DWord(kKey, "int"), 999) << "loaded by this run and saved back";
}

TEST_F(SettingsTest, SpeedKeysWriteOnlyTheLineDelay) {
  Start();
  registry.ClearWriteLog();
  form->UserKeyPress('-');
  ASSERT_EQ(registry.WriteLog().size(), 1u);
  EXPECT_EQ(registry.WriteLog()[0], (std::pair<std::string, std::int32_t>{"int", 500}));
}

TEST_F(SettingsTest, RefusedWriteIsReportedAndStopsThatSave) {
  Start({"/c"});
  registry.ClearWriteLog();
  registry.RefuseWrite("total");
  form->CheckBox7->UserClick();
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Failed to set data for 'total'.");
  EXPECT_EQ(WrittenNames(0, 16), (std::vector<std::string>{"int", "num"}));
  EXPECT_TRUE(form->CloseOnMove) << "the change itself still applies";
}

TEST_F(SettingsTest, UnopenableKeyFailsEverySaveAtItsFirstValue) {
  registry.FailOpen(true);
  Start({"/c"});
  // The value display changed six controls, each handler's save failing.
  ASSERT_EQ(backend.MessageBoxes.size(), 6u);
  for (const auto& box : backend.MessageBoxes) EXPECT_EQ(box.Text, "Failed to set data for 'int'.");
  EXPECT_EQ(form->Cursor(), TCursor::crCross);
  form->Button1->UserClick();
  EXPECT_EQ(form->Timer1->Interval(), 333u) << "the program still works";
}

}  // namespace
}  // namespace lumora

#ifndef _WIN32
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/reg_file_backend.h"

namespace lumora {
namespace {

// A settings file with a line nobody can read: the readable values are used,
// and the configuration window tells which file and line were not understood.
TEST(SettingsFileTest, UnreadableLinesAreReportedInTheConfigurationWindow) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "lumora_malformed_settings";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "settings.reg";
  std::ofstream(file, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"
                                           "\"num\"=dword:0000000c\r\n"
                                           "this is not a registry line\r\n";
  for (const char* mode : {"/c", "/s"}) {
    std::ostringstream warnings;
    RegFileBackend registry(file.string(), warnings);
    HeadlessBackend backend;
    auto program = CreateProgram(backend, registry, {mode});
    EXPECT_EQ(Form1->Figure.StartCount, 12) << mode;
    std::vector<std::string> infos;
    for (const auto& box : backend.MessageBoxes) {
      if (box.Icon == TMessageIcon::Information) infos.push_back(box.Text);
    }
    if (std::string(mode) == "/c") {
      ASSERT_EQ(infos.size(), 1u);
      EXPECT_NE(infos[0].find(file.string() + ":5"), std::string::npos) << infos[0];
    } else {
      EXPECT_TRUE(infos.empty()) << "a screen saver run does not stop for it";
    }
    EXPECT_NE(warnings.str().find(":5"), std::string::npos);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lumora
#endif
