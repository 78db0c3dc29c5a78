/*
 * Drives TRegistry over a backend held in memory, so that both what it returns and what it leaves
 * stored can be checked. The fixture opens one key for writing; its tests then go through reg and
 * prepare or inspect the store behind it through backend. The save rule table runs on a store
 * adapter that the shared runner plants values in and reads back. The RegistryKeyTest cases build
 * their own pair instead, because opening the key is what they test.
 */
#include "settings/registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "error_of.h"
#include "save_rule_cases.h"
#include "settings/memory_registry.h"
#include "settings/value_names.h"

namespace lumora {
namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs without an open key.
  void SetUp() override { ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true)); }

  // Must stay declared before reg, which is constructed from it.
  MemoryRegistry backend;
  TRegistry reg{backend};
};

TEST_F(RegistryTest, EmptyKeyHasNoValues) {
  EXPECT_TRUE(backend.KeyExists("Software\\Velmoth"));
  for (const char* name : settings::kLoadOrder) EXPECT_FALSE(reg.ValueExists(name)) << name;
}

TEST_F(RegistryTest, IntegersReadBackAsWritten) {
  // The same name is overwritten on each pass, so a read that returned an earlier value would fail
  // on the next one.
  for (std::int32_t value : {0, 320, -1, -7, INT32_MIN, INT32_MAX}) {
    reg.WriteInteger("int", value);
    EXPECT_TRUE(reg.ValueExists("int"));
    EXPECT_EQ(reg.GetDataType("int"), RegValueType::DWord);
    EXPECT_EQ(reg.ReadInteger("int"), value);
  }
}

TEST_F(RegistryTest, BooleansAreWrittenAsZeroOrOneAndReadAsNonZero) {
  reg.WriteBool("pingpong", true);
  EXPECT_EQ(backend.DWord(settings::kKeyPath, "pingpong"), 1);
  reg.WriteBool("pingpong", false);
  EXPECT_EQ(backend.DWord(settings::kKeyPath, "pingpong"), 0);

  const struct {
    std::int32_t stored;
    bool read;
  } cases[] = {{0, false}, {1, true}, {5, true}, {-1, true}, {INT32_MIN, true}};
  for (const auto& c : cases) {
    // Planted behind reg because WriteBool stores only 0 or 1. INT32_MIN has zero in its low
    // bytes, so a read that narrowed the number before testing it would give false.
    backend.SetDWord(settings::kKeyPath, "onlyeven", c.stored);
    EXPECT_EQ(reg.ReadBool("onlyeven"), c.read) << c.stored;
  }
}

TEST_F(RegistryTest, ValueOfAnotherTypeFailsTheRead) {
  for (RegValueType type : {RegValueType::String, RegValueType::Binary, RegValueType::Other}) {
    backend.SetValue(settings::kKeyPath, "num", type);
    EXPECT_TRUE(reg.ValueExists("num"));
    EXPECT_EQ(reg.GetDataType("num"), type);
    EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("num"); }), "Invalid data type for 'num'");
    EXPECT_EQ(ErrorOf([&] { reg.ReadBool("num"); }), "Invalid data type for 'num'");
  }
}

TEST_F(RegistryTest, MissingValueFailsTheRead) {
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("int"); }), "Failed to get data for 'int'");
}

TEST_F(RegistryTest, RefusedWriteFailsWithTheStoresRefusal) {
  // Refuses by name: the write of int on the next line still goes through.
  backend.RefuseWrite("total");
  reg.WriteInteger("int", 5);
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("total", 3); }), "Failed to set data for 'total'");
  EXPECT_FALSE(reg.ValueExists("total"));
  try {
    reg.WriteInteger("total", 3);
    // Without this, a write that did not throw would skip the catch block and pass unnoticed.
    ADD_FAILURE() << "the write passed";
  } catch (const SaveError& e) {
    EXPECT_EQ(e.Value(), "total");
    EXPECT_EQ(e.Refusal().detail, "write refused");
  }

  backend.RefuseAllWrites(true);
  EXPECT_EQ(ErrorOf([&] { reg.WriteBool("pingpong", true); }), "Failed to set data for 'pingpong'");
  EXPECT_EQ(backend.DWord(settings::kKeyPath, "int"), 5);
  // One entry, for int = 5: the two refused writes of total and the one of pingpong were not
  // logged.
  ASSERT_EQ(backend.WriteLog().size(), 1u);
}

// The store in memory, as the save rule's table uses it.
class MemorySaveRuleStore : public SaveRuleStore {
 public:
  RegistryBackend& Backend() override { return memory; }
  void Plant(SaveRuleCase::Theirs kind, std::int32_t value) override {
    switch (kind) {
      case SaveRuleCase::Theirs::Missing:
        // The runner plants twice in a row, so int may still be there from the load.
        memory.RemoveValue(settings::kKeyPath, "int");
        break;
      case SaveRuleCase::Theirs::DWord:
        memory.SetDWord(settings::kKeyPath, "int", value);
        break;
      case SaveRuleCase::Theirs::Text:
        memory.SetValue(settings::kKeyPath, "int", RegValueType::String);
        break;
    }
    memory.SetDWord(settings::kKeyPath, "num", 9);
  }
  std::optional<std::int32_t> Stored(const char* name) override {
    return memory.DWord(settings::kKeyPath, name);
  }
  void WithoutRoom(const std::function<void()>& f) override {
    // The SaveError is caught inside the runner's f, so control comes back here and writes are
    // allowed again before the next plant.
    memory.RefuseAllWrites(true);
    f();
    memory.AllowWrites();
  }
  MemoryRegistry memory;
};

// A second save of the same value must decide as the first did: what this
// process compares against is its own value, never the one it left stored.
TEST_F(RegistryTest, ASaveKeepsWhatAnotherProcessChangedUnlessThisOneChangedItToo) {
  for (const SaveRuleCase& c : kSaveRuleCases) {
    // A new store for each row, so that neither values nor the write log carry over.
    MemorySaveRuleStore store;
    RunSaveRuleCase(c, store);
    // Two saves give two entries even where the other process's 7 is kept. Plants and the refused
    // save are not counted.
    EXPECT_EQ(store.memory.WriteLog().size(), 2u)
        << c.what << ": a store that writes through is written each time";
  }
}

TEST_F(RegistryTest, NamesIgnoreCase) {
  reg.WriteInteger("Int", 9);
  EXPECT_TRUE(reg.ValueExists("INT"));
  EXPECT_EQ(reg.ReadInteger("int"), 9);
}

TEST(RegistryKeyTest, WithoutAnOpenKeyNothingExistsAndEveryWriteFails) {
  MemoryRegistry backend;
  backend.FailOpen(true);
  TRegistry reg(backend);
  EXPECT_FALSE(reg.OpenKey(settings::kKeyPath, true));
  EXPECT_FALSE(reg.ValueExists("int"));
  EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("int", 1); }), "Failed to set data for 'int'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("num"); }), "Failed to get data for 'num'");
  EXPECT_TRUE(backend.WriteLog().empty());
}

TEST(RegistryKeyTest, OpenKeyCreatesOnlyWhenAllowed) {
  MemoryRegistry backend;
  TRegistry reg(backend);
  EXPECT_FALSE(reg.OpenKey(settings::kKeyPath, false));
  EXPECT_FALSE(backend.KeyExists(settings::kKeyPath));
  EXPECT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Velmoth");
  EXPECT_TRUE(backend.KeyExists(settings::kKeyPath));
}

TEST(RegistryKeyTest, RelativePathsOpenBelowTheOpenKey) {
  MemoryRegistry backend;
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey("Software", true));
  ASSERT_TRUE(reg.OpenKey("Velmoth\\", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Velmoth");
  // The leading backslash starts again from the root: the result is Other, not
  // Software\Velmoth\Other.
  ASSERT_TRUE(reg.OpenKey("\\Other", true));
  EXPECT_EQ(reg.CurrentPath(), "Other");

  // A failed open keeps the key that was open.
  reg.WriteInteger("int", 4);
  EXPECT_FALSE(reg.OpenKey("Missing", false));
  EXPECT_EQ(reg.CurrentPath(), "Other");
  EXPECT_EQ(reg.ReadInteger("int"), 4);
}

}  // namespace
}  // namespace lumora
