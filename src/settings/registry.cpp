#include "settings/registry.h"

#include <algorithm>
#include <exception>

#include "base/error.h"

namespace lumora {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[noreturn]] void ThrowNamed(const char* what, const std::string& name) {
  throw Error(std::string(what) + " '" + name + "'");
}

}  // namespace

std::string NormalizeKeyPath(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(path, start, end - start);
    }
    start = end + 1;
  }
  return out;
}

bool RegNamesEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool RegNameLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  });
}

bool KeepsStoredValue(std::int32_t ours, std::optional<std::int32_t> base,
                      std::optional<std::int32_t> theirs) {
  return theirs && (*theirs == ours || (base && *base == ours));
}

void RegistryKey::MergeDWord(const std::string& name, std::int32_t ours,
                             std::optional<std::int32_t> base) {
  std::optional<std::int32_t> theirs;
  if (ValueType(name) == RegValueType::DWord) theirs = ReadDWord(name);
  WriteDWord(name, KeepsStoredValue(ours, base, theirs) ? *theirs : ours);
}

TRegistry::TRegistry(RegistryBackend& backend) : backend_(backend) {}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
  // Writes to the key open so far must not wait for a flush that never comes.
  if (key_) Flush();
  const bool relative = path.empty() || path[0] != '\\';
  std::string full = NormalizeKeyPath(relative && key_ ? path_ + "\\" + path : path);
  std::unique_ptr<RegistryKey> key = backend_.OpenCurrentUserKey(full, canCreate);
  if (!key) return false;
  key_ = std::move(key);
  path_ = std::move(full);
  bases_.clear();
  return true;
}

void TRegistry::CloseKey() {
  if (key_) Flush();
  key_.reset();
  path_.clear();
  bases_.clear();
}

bool TRegistry::ValueExists(const std::string& name) { return key_ && key_->ValueExists(name); }

RegValueType TRegistry::GetDataType(const std::string& name) {
  return key_ ? key_->ValueType(name) : RegValueType::None;
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
  const RegValueType type = GetDataType(name);
  if (type == RegValueType::None) ThrowNamed("Failed to get data for", name);
  if (type != RegValueType::DWord) ThrowNamed("Invalid data type for", name);
  try {
    const std::int32_t value = key_->ReadDWord(name);
    bases_[name] = value;
    return value;
  } catch (const std::exception&) {
    // Gone or changed type since it was looked at (another process wrote).
    std::throw_with_nested(Error("Failed to get data for '" + name + "'"));
  }
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  if (!key_) throw SaveError(name, {SaveRefusal::What::NoKey, path_, 0, ""});
  const auto base = bases_.find(name);
  try {
    key_->MergeDWord(
        name, value,
        base == bases_.end() ? std::nullopt : std::optional<std::int32_t>(base->second));
  } catch (const SaveError&) {
    throw;
  } catch (const std::exception& e) {
    // The store could not even look at the value (another process changed
    // it meanwhile): the save fails as a refusal would.
    throw SaveError(name, {SaveRefusal::What::System, path_, 0, e.what()});
  }
  // Only a write the store took changes what this process holds as its own:
  // a refused one leaves the store as it was.
  bases_[name] = value;
}

void TRegistry::Flush() {
  // The refused writes stay with the store, each with the value it was made
  // against: what this process remembers still matches them.
  if (key_) key_->Flush();
}

bool TRegistry::Pending() { return key_ && key_->Pending(); }

void TRegistry::Wait(std::chrono::milliseconds wait) {
  if (key_) key_->Wait(wait);
}

void TRegistry::WriteBool(const std::string& name, bool value) {
  WriteInteger(name, value ? 1 : 0);
}

}  // namespace lumora
