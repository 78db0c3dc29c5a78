#pragma once
// The Windows registry itself (Windows only; other systems keep the registry
// in a file, see reg_file_backend.h).
#ifdef _WIN32

#include <memory>
#include <string>

#include "settings/registry.h"

namespace lumora {

// Keys under HKEY_CURRENT_USER of the real registry. Names and paths are
// UTF-8 here and UTF-16 at the registry; values are written as REG_DWORD and
// go to the registry at once.
//
// A key is opened for reading and writing. When it exists but denies writing
// (its permissions, or a policy), it is opened for reading alone: the stored
// settings still load, and every write is refused.
class WinRegistryBackend : public RegistryBackend {
 public:
  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create) override;
};

}  // namespace lumora

#endif  // _WIN32
