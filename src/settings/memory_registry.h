#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/registry.h"

// A registry held in memory, for tests and for a run that keeps no settings:
// values of any type can be planted, keys and writes can be made to fail, and
// accepted writes are logged in order. Keys it hands out share its state and
// must not outlive it.
namespace lumora {

class MemoryRegistry : public RegistryBackend {
 public:
  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create) override;

  // Plants a DWORD value; creates the key.
  void SetDWord(const std::string& path, const std::string& name, std::int32_t value);
  // Plants a value of any type (its content is never read back as an integer).
  void SetValue(const std::string& path, const std::string& name, RegValueType type);
  void RemoveValue(const std::string& path, const std::string& name);
  void CreateKey(const std::string& path);
  bool KeyExists(const std::string& path) const;

  RegValueType Type(const std::string& path, const std::string& name) const;
  // The DWORD value; nullopt when missing or of another type.
  std::optional<std::int32_t> DWord(const std::string& path, const std::string& name) const;

  // Every open fails (as if the key could not be opened or created).
  void FailOpen(bool fail) { failOpen_ = fail; }
  // Writes to this value name (in any key) are refused.
  void RefuseWrite(const std::string& name) { refused_.insert(name); }
  // Every write is refused.
  void RefuseAllWrites(bool refuse) { refuseAll_ = refuse; }
  void AllowWrites() {
    refused_.clear();
    refuseAll_ = false;
  }

  // Accepted writes in the order they happened: (name, value).
  const std::vector<std::pair<std::string, std::int32_t>>& WriteLog() const { return log_; }
  void ClearWriteLog() { log_.clear(); }

 private:
  friend class MemoryRegistryKey;
  struct Value {
    RegValueType type = RegValueType::None;
    std::int32_t dword = 0;
  };
  using Values = std::map<std::string, Value, RegNameLess>;

  const Value* Find(const std::string& path, const std::string& name) const;
  void Write(const std::string& path, const std::string& name, std::int32_t value);

  std::map<std::string, Values, RegNameLess> keys_;
  std::set<std::string, RegNameLess> refused_;
  bool refuseAll_ = false;
  bool failOpen_ = false;
  std::vector<std::pair<std::string, std::int32_t>> log_;
};

}  // namespace lumora
