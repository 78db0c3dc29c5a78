/*
 * Reads every setting of the table from a registry store without changing it, and words a note on
 * what was replaced by defaults. ReadStoredSettings fills the result that StoredSettingsNote then
 * turns into text.
 */
#include "app/stored_settings.h"

#include <memory>

#include "app/settings_table.h"
#include "settings/registry.h"

namespace lumora {

StoredSettings ReadStoredSettings(RegistryBackend& store) {
  StoredSettings stored;
  const std::unique_ptr<RegistryKey> key = store.OpenCurrentUserKey(kSettingsKey, false);
  stored.KeyMissing = key == nullptr;
  for (const Setting& setting : Settings()) {
    const char* name = setting.Value.Name;
    std::int32_t value = setting.Value.Default;
    // The type is asked first, so ReadDWord runs only on a DWORD.
    const RegValueType type = key ? key->ValueType(name) : RegValueType::None;
    if (type == RegValueType::DWord) {
      value = key->ReadDWord(name);
      // A stored 5 becomes 1.
      if (setting.Value.Kind == SettingKind::Switch) value = value != 0 ? 1 : 0;
    } else if (key) {
      // Without a key nothing is listed, as KeyMissing already says it.
      stored.FellBack.push_back(std::string(name) +
                                (type == RegValueType::None ? " (missing)" : " (not a DWORD)"));
    }
    stored.Values[setting] = value;
  }
  return stored;
}

std::string StoredSettingsNote(const StoredSettings& stored, const std::string& where) {
  if (stored.KeyMissing) return where + " holds no settings: running on the defaults";
  if (stored.FellBack.empty()) return {};
  std::string note = where + ": the default";
  note += stored.FellBack.size() == 1 ? " for " : "s for ";
  for (std::size_t i = 0; i < stored.FellBack.size(); ++i) {
    // Three names read "a, b and c", two "a and b".
    if (i > 0) note += i + 1 == stored.FellBack.size() ? " and " : ", ";
    note += stored.FellBack[i];
  }
  return note;
}

}  // namespace lumora
