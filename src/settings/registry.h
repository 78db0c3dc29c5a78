#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A small view of the registry the settings need: keys under the current
// user holding named values, of which only 32-bit integers are read and
// written, while the stored type of every value stays visible so that a value
// of another type can be refused. One backend per platform provides the keys;
// TRegistry is the object the main window holds and talks to.
namespace lumora {

// The stored type of a value. String covers plain and expandable strings;
// Other is every remaining type (multi-strings, 64-bit numbers, ...).
enum class RegValueType { None, DWord, String, Binary, Other };

// Thrown by a key when the store refuses a write. TRegistry turns it into the
// user-facing error and keeps it as the nested reason.
class RegistryWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One open key. Value names compare without regard to ASCII case, as they do
// in the Windows registry.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual bool ValueExists(const std::string& name) = 0;
  // RegValueType::None when the value does not exist.
  virtual RegValueType ValueType(const std::string& name) = 0;
  // The value as signed 32 bits; only called for values of type DWord.
  virtual std::int32_t ReadDWord(const std::string& name) = 0;
  // Stores the value. Throws RegistryWriteError when refused; a write that
  // returns is kept, though a store may hold it back until Flush.
  virtual void WriteDWord(const std::string& name, std::int32_t value) = 0;
  // Puts the writes held back since the last flush where they last (one
  // update of the store for a burst of writes). Throws RegistryWriteError
  // when that fails, and the held-back writes are then lost. Stores that
  // write through have nothing to do.
  virtual void Flush() {}
  // What was not understood in the store behind the key, for the user.
  virtual std::vector<std::string> Warnings() { return {}; }
  // What keeps the store behind the key from being read or written as it
  // should, one full sentence per cause, for the user.
  virtual std::vector<std::string> Problems() { return {}; }
};

class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;
  // Opens the key at path (components separated by '\', no leading '\')
  // under HKEY_CURRENT_USER, creating it when create is set. nullptr when the
  // key does not exist and may not be created, or cannot be opened.
  virtual std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path,
                                                          bool create) = 0;
};

// The registry object of the main window, rooted at HKEY_CURRENT_USER.
// Failures are lumora::Error with the messages the user sees.
class TRegistry {
 public:
  explicit TRegistry(RegistryBackend& backend);

  // Opens path, relative to the open key unless it starts with '\'. On
  // failure the previously open key stays open and false is returned.
  bool OpenKey(const std::string& path, bool canCreate);
  void CloseKey();
  // Path of the open key without the root, e.g. "Software\Velmoth"; empty
  // when no key is open.
  const std::string& CurrentPath() const { return path_; }
  // The open key, nullptr when none is.
  RegistryKey* CurrentKey() const { return key_.get(); }

  // False when no key is open.
  bool ValueExists(const std::string& name);
  RegValueType GetDataType(const std::string& name);

  // Throws Error("Invalid data type for 'NAME'") when the value is not a
  // DWORD and Error("Failed to get data for 'NAME'") when it cannot be read
  // (missing value, no key open).
  std::int32_t ReadInteger(const std::string& name);
  // Any non-zero value is true.
  bool ReadBool(const std::string& name);

  // Throws Error("Failed to set data for 'NAME'") when the store refuses the
  // write or no key is open.
  void WriteInteger(const std::string& name, std::int32_t value);
  // Writes 1 or 0.
  void WriteBool(const std::string& name, bool value);
  // Makes the writes so far last (see RegistryKey::Flush). Throws
  // Error("Failed to set data for 'NAME'"), NAME being the last value written,
  // when the store fails to.
  void Flush();

 private:
  RegistryBackend& backend_;
  std::unique_ptr<RegistryKey> key_;
  std::string path_;
  std::string lastWritten_;
};

// Joins and tidies key paths: drops empty components (leading, trailing and
// doubled backslashes).
std::string NormalizeKeyPath(const std::string& path);

// ASCII case-insensitive equality, the way registry names compare.
bool RegNamesEqual(const std::string& a, const std::string& b);

// A strict weak order matching RegNamesEqual, for maps keyed by names.
struct RegNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

}  // namespace lumora
