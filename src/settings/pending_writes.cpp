#include "settings/pending_writes.h"

#include "base/arith.h"

namespace lumora {

void PendingWrites::Add(const SettingWrite& write) {
  for (auto it = writes_.rbegin(); it != writes_.rend(); ++it) {
    SettingWrite& earlier = *it;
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

void PendingWrites::AddAll(const PendingWrites& later) {
  for (const SettingWrite& write : later.writes_) Add(write);
}

std::string PendingWrites::FirstChanged() const {
  for (const SettingWrite& w : writes_) {
    if (!w.base || *w.base != w.ours) return w.name;
  }
  return "";
}

std::string PendingWrites::ApplyTo(RegDocument& doc) const {
  std::string first;
  for (const SettingWrite& w : writes_) {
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
