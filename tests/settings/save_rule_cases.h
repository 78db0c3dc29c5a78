#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "settings/registry.h"
#include "settings/save_error.h"
#include "settings/value_names.h"

// Saves of one setting by a process that read it (or not) before another
// process changed the store, run against every store by the same runner.
namespace lumora {

struct SaveRuleCase {
  // A save refused (a full disk, say) after the load and before the other
  // process's change: of another value, or of this one, as ours.
  enum class Refused { None, Other, This };

  const char* what;
  std::optional<std::int32_t> loaded;  // stored when this process read it; nullopt: never read
  bool readAsBool;                     // read with ReadBool instead of ReadInteger
  std::int32_t ours;                   // what this process saves, twice
  enum class Theirs { Missing, DWord, Text } theirs;  // the store's value at the save
  std::int32_t theirValue;                            // for DWord
  std::int32_t stored;                                // the DWORD stored after each save
  Refused refused = Refused::None;
};

inline constexpr SaveRuleCase kSaveRuleCases[] = {
    {"never read, missing", std::nullopt, false, 5, SaveRuleCase::Theirs::Missing, 0, 5},
    {"never read, stored", std::nullopt, false, 5, SaveRuleCase::Theirs::DWord, 7, 5},
    {"unchanged here, changed there", 1, false, 1, SaveRuleCase::Theirs::DWord, 7, 7},
    {"changed here and there", 1, false, 5, SaveRuleCase::Theirs::DWord, 7, 5},
    {"changed here only", 1, false, 5, SaveRuleCase::Theirs::DWord, 1, 5},
    {"unchanged, deleted there", 1, false, 1, SaveRuleCase::Theirs::Missing, 0, 1},
    {"unchanged, text there", 1, false, 1, SaveRuleCase::Theirs::Text, 0, 1},
    {"changed, text there", 1, false, 5, SaveRuleCase::Theirs::Text, 0, 5},
    // A boolean is saved as 0 or 1: one read from 5 and saved as true is
    // this process's change from 5 to 1, as any other change.
    {"true read from 5, kept there", 5, true, 1, SaveRuleCase::Theirs::DWord, 5, 1},
    {"true read from 5, set false there", 5, true, 1, SaveRuleCase::Theirs::DWord, 0, 1},
    {"true read from 5, made false here", 5, true, 0, SaveRuleCase::Theirs::DWord, 5, 0},
    {"true read from 1, set false there", 1, true, 1, SaveRuleCase::Theirs::DWord, 0, 0},
    // A save refused (a full disk), then another writer: the refusal changes
    // nothing this process holds, so the next save that goes through decides
    // exactly as it would have without it.
    {"full disk for another value, unchanged here, changed there", 1, false, 1,
     SaveRuleCase::Theirs::DWord, 7, 7, SaveRuleCase::Refused::Other},
    {"full disk for another value, changed here and there", 1, false, 5,
     SaveRuleCase::Theirs::DWord, 7, 5, SaveRuleCase::Refused::Other},
    {"full disk for another value, unchanged, deleted there", 1, false, 1,
     SaveRuleCase::Theirs::Missing, 0, 1, SaveRuleCase::Refused::Other},
    {"full disk for this value, then changed there", 1, false, 5, SaveRuleCase::Theirs::DWord, 7, 5,
     SaveRuleCase::Refused::This},
    {"full disk for this value, set there to ours", 1, false, 5, SaveRuleCase::Theirs::DWord, 5, 5,
     SaveRuleCase::Refused::This},
    {"true read from 1, full disk for another, set false there", 1, true, 1,
     SaveRuleCase::Theirs::DWord, 0, 0, SaveRuleCase::Refused::Other},
    {"true read from 5, full disk for another, set false there", 5, true, 1,
     SaveRuleCase::Theirs::DWord, 0, 1, SaveRuleCase::Refused::Other},
};

// A store as the table uses it. Values are int (the one the rows save) and
// num, which the other process keeps at 9 and no save may touch.
class SaveRuleStore {
 public:
  virtual ~SaveRuleStore() = default;
  virtual RegistryBackend& Backend() = 0;
  // What the other process leaves in the store's key: int as the DWORD
  // given, as text, or missing; num = 9 beside it.
  virtual void Plant(SaveRuleCase::Theirs kind, std::int32_t value) = 0;
  // The DWORD value name holds, nullopt when none.
  virtual std::optional<std::int32_t> Stored(const char* name) = 0;
  // Runs f while this process's writes are refused for want of room.
  virtual void WithoutRoom(const std::function<void()>& f) = 0;
};

// Runs one row: the load, the refused save if any, the other process's
// change, then two saves, each of which must leave the row's value stored.
inline void RunSaveRuleCase(const SaveRuleCase& c, SaveRuleStore& store) {
  SCOPED_TRACE(c.what);
  store.Plant(c.loaded ? SaveRuleCase::Theirs::DWord : SaveRuleCase::Theirs::Missing,
              c.loaded.value_or(0));
  TRegistry mine(store.Backend());
  ASSERT_TRUE(mine.OpenKey(settings::kKeyPath, true));
  if (c.loaded) {
    if (c.readAsBool) {
      mine.ReadBool("int");
    } else {
      mine.ReadInteger("int");
    }
  }
  if (c.refused != SaveRuleCase::Refused::None) {
    const bool other = c.refused == SaveRuleCase::Refused::Other;
    store.WithoutRoom([&] {
      EXPECT_THROW(
          {
            mine.WriteInteger(other ? "total" : "int", other ? 9 : c.ours);
            mine.Flush();
          },
          SaveError);
    });
  }
  store.Plant(c.theirs, c.theirValue);
  for (int save = 1; save <= 2; ++save) {
    mine.WriteInteger("int", c.ours);
    mine.Flush();
    EXPECT_EQ(store.Stored("int"), c.stored) << "save " << save;
    EXPECT_EQ(store.Stored("num"), 9) << "save " << save;
  }
}

}  // namespace lumora
