#include "app/stored_settings.h"

#include <gtest/gtest.h>

#include "app/settings_table.h"
#include "main_window_fixture.h"

namespace lumora {
namespace {

const char* const kKey = "Software\\Velmoth";

std::int32_t ValueOf(const StoredSettings& stored, const char* name) {
  return stored.Values[SettingNamed(name)].value_or(-12345);
}

// Unlike the main window's load, a value of the wrong type stops nothing:
// it, and a missing one, take their defaults, and every other stored value
// is read.
TEST(StoredSettingsTest, EachValueItsStoredOneOrItsDefault) {
  MemoryRegistry store;
  store.SetDWord(kKey, "num", 12);
  store.SetValue(kKey, "total", RegValueType::String);  // read before the rest
  store.SetDWord(kKey, "bgcolor", 0x800000);
  store.SetDWord(kKey, "displaytime", 5);
  store.SetDWord(kKey, "closeonclick", 0);
  for (const Setting& s : Settings()) {
    const std::string name = s.Value.Name;
    if (name != "num" && name != "total" && name != "bgcolor" && name != "displaytime" &&
        name != "closeonclick" && name != "int2") {
      store.SetDWord(kKey, name, s.Value.Default);
    }
  }
  const StoredSettings stored = ReadStoredSettings(store);
  EXPECT_FALSE(stored.KeyMissing);
  EXPECT_EQ(ValueOf(stored, "num"), 12);
  EXPECT_EQ(ValueOf(stored, "total"), 128) << "the default";
  EXPECT_EQ(ValueOf(stored, "bgcolor"), 0x800000);
  EXPECT_EQ(ValueOf(stored, "int2"), 1500) << "the default";
  EXPECT_EQ(ValueOf(stored, "displaytime"), 1) << "any value but 0 is on";
  EXPECT_EQ(ValueOf(stored, "closeonclick"), 0);
  EXPECT_EQ(stored.FellBack, (std::vector<std::string>{"total (not a DWORD)", "int2 (missing)"}));
  EXPECT_EQ(StoredSettingsNote(stored, "/h/settings.reg"),
            "/h/settings.reg: the defaults for total (not a DWORD) and int2 (missing)");
  EXPECT_TRUE(store.WriteLog().empty());
  EXPECT_FALSE(store.KeyExists("Software\\Other"));
}

TEST(StoredSettingsTest, AStoreWithoutTheKeyGivesTheDefaultsAndMakesNoKey) {
  MemoryRegistry store;
  const StoredSettings stored = ReadStoredSettings(store);
  EXPECT_TRUE(stored.KeyMissing);
  EXPECT_FALSE(store.KeyExists(kKey));
  for (const Setting& s : Settings()) EXPECT_EQ(stored.Values[s], s.Value.Default) << s.Value.Name;
  EXPECT_EQ(StoredSettingsNote(stored, "/h/settings.reg"),
            "/h/settings.reg holds no settings: running on the defaults");
}

// A host's run with the stored settings, as lumora --settings makes it: the
// command line's options win over the store, and nothing is written or
// shown, whatever the run does.
TEST(StoredSettingsTest, AHostRunDrawsTheStoredSettingsUnderItsOptions) {
  MemoryRegistry store;
  store.SetDWord(kKey, "num", 12);
  store.SetDWord(kKey, "int", 50);
  store.SetDWord(kKey, "displaytime", 1);
  store.SetValue(kKey, "total", RegValueType::String);
  CommandLine line = ParseCommandLine({"--root", "--settings", "--line-delay", "20"});
  EXPECT_TRUE(line.StoredSettings);
  line.Overrides.FillFrom(ReadStoredSettings(store).Values);
  HeadlessBackend backend;
  const std::unique_ptr<TApplication> app = CreateProgram(backend, store, line, true);
  app->Run();
  EXPECT_EQ(Form1->Figure.PointCount, 12);
  EXPECT_EQ(Form1->LineDelay, 20) << "the option";
  EXPECT_EQ(Form1->Timer3->Interval(), 125u) << "the stored clock";
  EXPECT_EQ(Form1->Figure.EndCount, 128);
  backend.Advance(5000);
  Form1->UserKeyPress('+');
  EXPECT_TRUE(backend.MessageBoxes.empty());
  EXPECT_TRUE(store.WriteLog().empty());
}

}  // namespace
}  // namespace lumora
