/*
 * Test-reads the stored value of each setting in the table and turns a thrown Error into true.
 */
#include "app/load_check.h"

#include "app/settings_table.h"
#include "base/error.h"
#include "settings/registry.h"

namespace lumora {

bool SettingsLoadFails(RegistryBackend& registry) {
  TRegistry reg(registry);
  if (!reg.OpenKey(kSettingsKey, false)) return false;
  try {
    for (const Setting& setting : Settings()) {
      // Absent values are skipped, so they never count as a failure.
      if (reg.ValueExists(setting.Value.Name)) reg.ReadInteger(setting.Value.Name);
    }
  } catch (const Error&) {
    return true;
  }
  return false;
}

}  // namespace lumora
