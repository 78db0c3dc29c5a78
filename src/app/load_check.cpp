#include "app/load_check.h"

#include "base/error.h"
#include "settings/registry.h"
#include "settings/settings_layout.h"

namespace lumora {

bool SettingsLoadFails(RegistryBackend& registry) {
  TRegistry reg(registry);
  if (!reg.OpenKey(settings::kKeyPath, false)) return false;
  try {
    for (const char* name : settings::kLoadOrder) {
      if (reg.ValueExists(name)) reg.ReadInteger(name);
    }
  } catch (const Error&) {
    return true;
  }
  return false;
}

}  // namespace lumora
