#include "settings/pending_saves.h"

#include "base/arith.h"

namespace lumora {

void PendingSaves::Add(const SettingSave& write) {
  for (auto it = writes_.rbegin(); it != writes_.rend(); ++it) {
    SettingSave& earlier = *it;
    if (!RegNamesEqual(earlier.key, write.key) || !RegNamesEqual(earlier.name, write.name))
      continue;
    if (write.base != earlier.ours) break;
    // After the earlier save the value is either its own or the file's, a
    // DWORD either way. The later one writes its value when that differs
    // from the earlier one's, and otherwise keeps what the earlier one left.
    if (write.ours != earlier.ours) earlier.base = write.base;
    earlier.ours = write.ours;
    return;
  }
  writes_.push_back(write);
}

void PendingSaves::AddAll(const PendingSaves& later) {
  for (const SettingSave& write : later.writes_) Add(write);
}

std::string PendingSaves::FirstChanged() const {
  for (const SettingSave& w : writes_) {
    if (!w.base || *w.base != w.ours) return w.name;
  }
  return "";
}

std::vector<std::string> PendingSaves::Changes(const RegDocument& doc) const {
  RegDocument probe = doc;
  std::vector<std::string> changes;
  for (const SettingSave& w : writes_) {
    PendingSaves one;
    one.Add(w);
    if (!one.ApplyTo(probe).empty()) changes.push_back(w.name + " = " + std::to_string(w.ours));
  }
  return changes;
}

std::string PendingSaves::ApplyTo(RegDocument& doc) const {
  std::string first;
  for (const SettingSave& w : writes_) {
    const RegDocument::Value stored = doc.Find(w.key, w.name);
    std::optional<std::int32_t> theirs;
    if (stored.type == RegValueType::DWord) theirs = arith::ToSigned(stored.dword);
    if (KeepsStoredValue(w.ours, w.base, theirs)) continue;
    doc.SetDWord(w.key, w.name, w.ours);
    if (first.empty()) first = w.name;
  }
  return first;
}

}  // namespace lumora
