#pragma once
#include <cstdint>
#include <optional>

// Saves of one setting by a process that read it (or not) before another
// process changed the store, shared by the tests of every store.
namespace lumora {

struct SaveRuleCase {
  const char* what;
  std::optional<std::int32_t> loaded;  // stored when this process read it; nullopt: never read
  bool readAsBool;                     // read with ReadBool instead of ReadInteger
  std::int32_t ours;                   // what this process saves, twice
  enum class Theirs { Missing, DWord, Text } theirs;  // the store's value at the save
  std::int32_t theirValue;                           // for DWord
  std::int32_t stored;                               // the DWORD stored after each save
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
};

}  // namespace lumora
