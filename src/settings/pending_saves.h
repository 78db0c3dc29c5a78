#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/reg_document.h"

namespace lumora {

// One save of a setting: this process's value and the value it last read or
// wrote as its own (see KeepsStoredValue).
struct SettingSave {
  std::string key;  // below HKEY_CURRENT_USER, e.g. "Software\Velmoth"
  std::string name;
  std::int32_t ours = 0;
  std::optional<std::int32_t> base;
};

// Saves a process has made and not yet put on disk, kept as saves rather
// than as a text, so that they can be applied again to whatever the file
// holds once the lock is held: each then decides anew between its own value
// and the file's.
class PendingSaves {
 public:
  // A save of a value saved before, made against what that save wrote (as
  // TRegistry makes them), takes the earlier one's place: the two act as the
  // one, so the list never grows beyond the values saved.
  void Add(const SettingSave& write);
  // later's saves, made after these, added in their order.
  void AddAll(const PendingSaves& later);
  void Clear() { writes_.clear(); }
  bool empty() const { return writes_.empty(); }
  std::size_t size() const { return writes_.size(); }

  // Applies the saves in order: a value the rule keeps keeps its line as it
  // is; any other is set to this process's value. Returns the name of the
  // first value set that way, empty when the saves change nothing.
  std::string ApplyTo(RegDocument& doc) const;
  // The name of the first save that changes this process's value (one it
  // never read included), empty when none does.
  std::string FirstChanged() const;
  // "name = value" of each value the saves would set in doc, in order: what
  // is lost when they never get there.
  std::vector<std::string> Changes(const RegDocument& doc) const;

 private:
  std::vector<SettingSave> writes_;
};

}  // namespace lumora
