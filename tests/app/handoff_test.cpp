// The hand-off from the screen saver to the configuration window's program:
// which runs that program accepts, and the look at the settings that decides
// whether a full-screen run is handed on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/config_handoff.h"
#include "app/load_check.h"
#include "app/program.h"
#include "app/st.h"
#include "components/application.h"
#include "platform/headless/headless_backend.h"
#include "settings/memory_registry.h"

namespace lumora {
namespace {

using Args = std::vector<std::string>;

TEST(HandOnTest, TheConfigurationProgramRunsOnlyWhatTheScreenSaverHandsIt) {
  const struct {
    Args args;
    std::optional<Args> run;
  } cases[] = {
      {{"/c"}, Args{"/c"}},
      {{"-C"}, Args{"-C"}},
      {{"/c:1234", "-display", ":1"}, Args{"/c:1234", "-display", ":1"}},
      {{kAfterFailedLoad}, Args{}},
      {{kAfterFailedLoad, "/s"}, Args{"/s"}},
      {{kAfterFailedLoad, "/s", "--points", "5", "--display", ":1"},
       Args{"/s", "--points", "5", "--display", ":1"}},
      // lumora runs these, ignoring what follows the switch.
      {{kAfterFailedLoad, "/s", "--frobnicate"}, Args{"/s", "--frobnicate"}},
      {{kAfterFailedLoad, "x", "y"}, Args{"x", "y"}},
      // Anything lumora would run itself, or never hands on.
      {{}, std::nullopt},
      {{"/s"}, std::nullopt},
      {{"/p"}, std::nullopt},
      {{"--help"}, std::nullopt},
      {{"--version"}, std::nullopt},
      {{"--root"}, std::nullopt},
      {{kAfterFailedLoad, "/c"}, std::nullopt},
      {{kAfterFailedLoad, "/p"}, std::nullopt},
      {{kAfterFailedLoad, "--root"}, std::nullopt},
      {{kAfterFailedLoad, "--window-id", "0x200001"}, std::nullopt},
      {{kAfterFailedLoad, "--frobnicate"}, std::nullopt},
      {{"/s", kAfterFailedLoad}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(HandedOnArguments(c.args), c.run) << shown;
  }
}

// The look must agree with the load itself, whichever value is wrong.
TEST(HandOnTest, TheLookAtTheSettingsAgreesWithTheLoad) {
  constexpr const char* kKey = "Software\\Velmoth";
  const struct {
    const char* name;
    const char* wrongValue;  // a string where a DWORD belongs, nullptr for none
    bool otherKeyOnly;       // the store has another key but not the program's
  } cases[] = {
      {"an empty store", nullptr, false},
      {"the first value read", "int", false},
      {"the start count", "num", false},
      {"the last value read", "onlyeven", false},
      {"a value the program does not know", "note", false},
      {"only another key", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryRegistry registry;
    if (c.otherKeyOnly) {
      registry.SetValue("Software\\Other", "num", RegValueType::String);
    } else {
      registry.SetDWord(kKey, "total", 64);
      if (c.wrongValue) registry.SetValue(kKey, c.wrongValue, RegValueType::String);
    }
    const bool fails = SettingsLoadFails(registry);
    EXPECT_TRUE(registry.WriteLog().empty());
    EXPECT_EQ(registry.KeyExists(kKey), !c.otherKeyOnly) << "the look creates nothing";

    HeadlessBackend backend;
    auto program = CreateProgram(backend, registry, ParseCommandLine({"/s"}));
    bool loadFailed = false;
    for (const auto& box : backend.MessageBoxes) {
      loadFailed |= box.Text.rfind("Invalid data type for '", 0) == 0;
    }
    EXPECT_EQ(fails, loadFailed);
  }
}

}  // namespace
}  // namespace lumora
