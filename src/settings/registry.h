#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/save_error.h"

// A small view of the registry the settings need: keys under the current
// user holding named values, of which only 32-bit integers are read and
// written, while the stored type of every value stays visible so that a value
// of another type can be refused. One backend per platform provides the keys;
// TRegistry is the object the main window holds and talks to.
namespace lumora {

// The stored type of a value. String covers plain and expandable strings;
// Other is every remaining type (multi-strings, 64-bit numbers, ...).
enum class RegValueType { None, DWord, String, Binary, Other };

// Whether a save of a setting may leave the stored value as it is. ours is
// this process's value now, base what this process last read or wrote as its
// own, theirs what the store holds now (nullopt when it holds no DWORD of
// that name). The stored value stays when it already equals ours, or when
// this process has not changed the setting since (ours == base): then the
// stored value is another process's newer change, which a stale copy must
// not undo. Otherwise ours is written.
bool KeepsStoredValue(std::int32_t ours, std::optional<std::int32_t> base,
                      std::optional<std::int32_t> theirs);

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
  // Stores the value. Throws SaveError when refused; a write that returns is
  // kept, though a store may hold it back until Flush.
  virtual void WriteDWord(const std::string& name, std::int32_t value) = 0;
  // Saves this process's value of a setting by the rule of KeepsStoredValue:
  // writes ours, or leaves the stored value when the rule says so (a store
  // that writes through writes that value back, so that a save still writes
  // every value it is given). Refusals as for WriteDWord. A store with a
  // lock of its own decides and writes under that lock.
  virtual void MergeDWord(const std::string& name, std::int32_t ours,
                          std::optional<std::int32_t> base);
  // Puts the writes held back since the last flush where they last (one
  // update of the store for a burst of writes), or hands them to a writer of
  // the store's own that does so without the caller waiting. Throws
  // SaveError (naming the first value it could not set) when that fails, or
  // when an earlier flush's writes failed since; the refused writes are
  // kept, and go again with the next write (nothing a process saved is
  // forgotten). Stores that write through have nothing to do.
  virtual void Flush() {}
  // Whether writes are pending: on their way to where they last, or waiting
  // for another program's lock, to end without a further write. Flush again
  // shortly to learn how they ended.
  virtual bool Pending() { return false; }
  // Waits at most wait until the writes on their way are where they last,
  // refused, or waiting for another program's lock.
  virtual void Wait(std::chrono::milliseconds /*wait*/) {}
  // What was not understood in the store behind the key, line by line, for
  // the user.
  virtual std::vector<std::string> Warnings() { return {}; }
  // What is wrong with the store as a whole (it cannot be read, it is too
  // large, its lock is not a file...): one full sentence per cause, naming
  // the file, for the user. Empty when the store is sound. A store with a
  // warnings stream prints each there itself, once.
  virtual std::vector<std::string> Problems() { return {}; }
};

class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;
  // Opens the key at path (components separated by '\', no leading '\')
  // under HKEY_CURRENT_USER, creating it when create is set. nullptr when the
  // key does not exist and may not be created, or cannot be opened.
  virtual std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create) = 0;
};

// ASCII case-insensitive equality, the way registry names compare.
bool RegNamesEqual(const std::string& a, const std::string& b);

// A strict weak order matching RegNamesEqual, for maps keyed by names.
struct RegNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

// The registry object of the main window, rooted at HKEY_CURRENT_USER.
// Failures are lumora::Error with the messages the user sees; a failed save
// is a SaveError.
//
// It remembers, per value of the open key, the value this process last read
// (as stored, a boolean too) or wrote as its own, and saves through
// RegistryKey::MergeDWord with it: a setting this process did not change
// since is not put back to its stale copy over another process's change,
// and a boolean read from another non-zero number than 1 is written as 1. A value's memory changes
// only with a write the store took: a refused write leaves it as it was, and the writes of a
// refused flush stay with the store for its next flush, so that a failure neither loses this
// process's changes nor undoes another's.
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
  // Any non-zero value is true. What was stored stays the base of the next
  // save: a true stored as 5 is this process's change when it saves 1.
  bool ReadBool(const std::string& name);

  // Throws SaveError ("Failed to set data for 'NAME'") when the store refuses
  // the write or no key is open. Leaves the stored value instead when this
  // process has not changed the setting since it last read or wrote it (see
  // KeepsStoredValue).
  void WriteInteger(const std::string& name, std::int32_t value);
  // Writes 1 or 0.
  void WriteBool(const std::string& name, bool value);
  // Makes the writes so far last (see RegistryKey::Flush). Throws SaveError
  // when the store fails to.
  void Flush();
  // See RegistryKey; false when no key is open.
  bool Pending();
  void Wait(std::chrono::milliseconds wait);

 private:
  RegistryBackend& backend_;
  std::unique_ptr<RegistryKey> key_;
  std::string path_;
  std::map<std::string, std::int32_t, RegNameLess> bases_;
};

// Joins and tidies key paths: drops empty components (leading, trailing and
// doubled backslashes).
std::string NormalizeKeyPath(const std::string& path);

}  // namespace lumora
