#pragma once
#include <cstdint>
#include <optional>

// Saves of one setting by a process that read it (or not) before another
// process changed the store, shared by the tests of every store.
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
    {"true read from 5, set false there", 5, true, 1, SaveRuleCase::Theirs::DWord, 0, 0},
    {"true read from 5, kept", 5, true, 1, SaveRuleCase::Theirs::DWord, 5, 5},
    {"true read from 5, made false here", 5, true, 0, SaveRuleCase::Theirs::DWord, 5, 0},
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
    {"true read from 5, full disk for another, set false there", 5, true, 1,
     SaveRuleCase::Theirs::DWord, 0, 0, SaveRuleCase::Refused::Other},
};

}  // namespace lumora
