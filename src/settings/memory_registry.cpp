/*
 * Keeps registry keys as a map from normalized path to named values. OpenCurrentUserKey hands out
 * a key object holding a path and a reference to the registry, so keys opened on one path see each
 * other's writes. Their reads go through Find, their writes through Write, which may refuse and
 * otherwise stores and logs. SetDWord and SetValue called directly skip both the refusal and the
 * log.
 */
#include "settings/memory_registry.h"

namespace lumora {

class MemoryRegistryKey : public RegistryKey {
 public:
  MemoryRegistryKey(MemoryRegistry& registry, std::string path)
      : registry_(registry), path_(std::move(path)) {}

  bool ValueExists(const std::string& name) override {
    return registry_.Find(path_, name) != nullptr;
  }
  RegValueType ValueType(const std::string& name) override { return registry_.Type(path_, name); }
  std::int32_t ReadDWord(const std::string& name) override {
    const MemoryRegistry::Value* v = registry_.Find(path_, name);
    // A missing value throws just as one of another type does, so callers check ValueType first.
    if (!v || v->type != RegValueType::DWord) throw std::runtime_error("not a DWORD: " + name);
    return v->dword;
  }
  void WriteDWord(const std::string& name, std::int32_t value) override {
    registry_.Write(path_, name, value);
  }

 private:
  MemoryRegistry& registry_;
  std::string path_;
};

std::unique_ptr<RegistryKey> MemoryRegistry::OpenCurrentUserKey(const std::string& path,
                                                                bool create) {
  // Tested before anything is created, so a failed open leaves no key behind.
  if (failOpen_) return nullptr;
  const std::string key = NormalizeKeyPath(path);
  if (!KeyExists(key)) {
    if (!create) return nullptr;
    CreateKey(key);
  }
  return std::make_unique<MemoryRegistryKey>(*this, key);
}

void MemoryRegistry::SetDWord(const std::string& path, const std::string& name,
                              std::int32_t value) {
  keys_[NormalizeKeyPath(path)][name] = Value{RegValueType::DWord, value};
}

void MemoryRegistry::SetValue(const std::string& path, const std::string& name, RegValueType type) {
  // A stored None would make ValueExists true while ValueType says there is nothing.
  if (type == RegValueType::None) {
    RemoveValue(path, name);
    return;
  }
  // The number is 0, so a value planted here as DWord reads back as 0.
  keys_[NormalizeKeyPath(path)][name] = Value{type, 0};
}

void MemoryRegistry::RemoveValue(const std::string& path, const std::string& name) {
  // Looked up with find because operator[] would create the key.
  auto key = keys_.find(NormalizeKeyPath(path));
  if (key != keys_.end()) key->second.erase(name);
}

// operator[] adds an empty key, or leaves an existing one with its values.
void MemoryRegistry::CreateKey(const std::string& path) { keys_[NormalizeKeyPath(path)]; }

bool MemoryRegistry::KeyExists(const std::string& path) const {
  return keys_.count(NormalizeKeyPath(path)) != 0;
}

RegValueType MemoryRegistry::Type(const std::string& path, const std::string& name) const {
  const Value* v = Find(path, name);
  return v ? v->type : RegValueType::None;
}

std::optional<std::int32_t> MemoryRegistry::DWord(const std::string& path,
                                                  const std::string& name) const {
  const Value* v = Find(path, name);
  if (!v || v->type != RegValueType::DWord) return std::nullopt;
  return v->dword;
}

const MemoryRegistry::Value* MemoryRegistry::Find(const std::string& path,
                                                  const std::string& name) const {
  auto key = keys_.find(NormalizeKeyPath(path));
  if (key == keys_.end()) return nullptr;
  auto value = key->second.find(name);
  // The pointer leads into the map: it survives other insertions but not the removal of this
  // value.
  return value == key->second.end() ? nullptr : &value->second;
}

void MemoryRegistry::Write(const std::string& path, const std::string& name, std::int32_t value) {
  // Thrown before the store, so a refused write changes neither the value nor the log.
  if (refuseAll_ || refused_.count(name)) {
    throw SaveError(name, {SaveRefusal::What::System, path, 0, "write refused"});
  }
  SetDWord(path, name, value);
  log_.emplace_back(name, value);
}

}  // namespace lumora
