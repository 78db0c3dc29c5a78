/*
 * Reads and writes 32-bit settings directly in the Windows registry. OpenCurrentUserKey tidies and
 * converts the path, opens or creates the key, and hands the handle to a WinRegistryKey that owns
 * it from then on. Each value call converts its name through StrictWide first and goes straight to
 * the registry, so the inherited Flush, Pending and Wait have nothing to add. Failed reads throw
 * std::runtime_error, while failed writes throw SaveError with the status and its text.
 */
#include "settings/win_registry_backend.h"

#ifdef _WIN32

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "base/utf16.h"

namespace lumora {
namespace {

// UTF-8 to UTF-16; nullopt for bytes that are not UTF-8, which would
// otherwise name another key or value. The conversion turns each malformed
// sequence into U+FFFD, so only UTF-8 comes back unchanged from the round
// trip.
std::optional<std::wstring> StrictWide(const std::string& text) {
  std::wstring wide = Wide(text);
  // A lone byte 0xFF becomes U+FFFD and comes back as the three bytes EF BF BD, which differ from
  // text.
  if (Narrow(wide) != text) return std::nullopt;
  return wide;
}

std::string ErrorText(LSTATUS status) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
  // argument, hence the cast and the LocalFree below. IGNORE_INSERTS leaves placeholders such as
  // %1 alone, as no arguments are passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer) text = Narrow(buffer, length);
  if (buffer) LocalFree(buffer);
  // System messages usually end in a line break, which would split the sentence this text is put
  // into.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(status) : text;
}

// REG_DWORD_BIG_ENDIAN falls under Other too, so its bytes are not taken for a number in native
// order.
RegValueType TypeOf(DWORD type) {
  switch (type) {
    case REG_DWORD:
      return RegValueType::DWord;
    case REG_SZ:
    case REG_EXPAND_SZ:
      return RegValueType::String;
    case REG_BINARY:
      return RegValueType::Binary;
    default:
      return RegValueType::Other;
  }
}

class WinRegistryKey : public RegistryKey {
 public:
  // Takes over key, which the destructor closes. Copying is disabled because two objects would
  // close the same handle.
  WinRegistryKey(HKEY key, std::string path) : key_(key), path_("HKEY_CURRENT_USER\\" + path) {}
  ~WinRegistryKey() override { RegCloseKey(key_); }
  WinRegistryKey(const WinRegistryKey&) = delete;
  WinRegistryKey& operator=(const WinRegistryKey&) = delete;

  bool ValueExists(const std::string& name) override {
    return ValueType(name) != RegValueType::None;
  }

  RegValueType ValueType(const std::string& name) override {
    const auto wideName = StrictWide(name);
    if (!wideName) return RegValueType::None;
    DWORD type = REG_NONE;
    // Null data and size pointers ask for the type alone. Any failure, not just a missing value,
    // is reported as None.
    if (RegQueryValueExW(key_, wideName->c_str(), nullptr, &type, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      return RegValueType::None;
    }
    return TypeOf(type);
  }

  std::int32_t ReadDWord(const std::string& name) override {
    const auto wideName = StrictWide(name);
    if (!wideName) throw std::runtime_error("the value name is not UTF-8");
    DWORD type = REG_NONE;
    std::uint32_t data = 0;
    // On entry the room in data, on return the bytes stored. A longer value fails with
    // ERROR_MORE_DATA and throws at the status check; a shorter one, say 2 bytes, succeeds and is
    // caught by the size check.
    DWORD size = sizeof data;
    const LSTATUS status = RegQueryValueExW(key_, wideName->c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(&data), &size);
    if (status != ERROR_SUCCESS) throw std::runtime_error(ErrorText(status));
    // A REG_DWORD of another length was not written as one; its bytes mean
    // nothing as a number.
    if (type != REG_DWORD || size != sizeof data) {
      throw std::runtime_error("not a 32-bit value");
    }
    std::int32_t value;
    // Copies the bit pattern unchanged: a stored 0xFFFFFFFF reads as -1, and WriteDWord turns -1
    // back into the same bytes.
    std::memcpy(&value, &data, sizeof value);
    return value;
  }

  void WriteDWord(const std::string& name, std::int32_t value) override {
    const auto wideName = StrictWide(name);
    if (!wideName) {
      throw SaveError(name, {SaveRefusal::What::System, path_, ERROR_NO_UNICODE_TRANSLATION,
                             "the value name is not UTF-8"});
    }
    std::uint32_t data;
    std::memcpy(&data, &value, sizeof data);
    const LSTATUS status = RegSetValueExW(key_, wideName->c_str(), 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&data), sizeof data);
    // A key opened for reading alone ends up here on every write, with the access-denied status.
    if (status != ERROR_SUCCESS) {
      throw SaveError(
          name, {SaveRefusal::What::System, path_, static_cast<int>(status), ErrorText(status)});
    }
  }

 private:
  HKEY key_;
  std::string path_;  // for the refusals
};

}  // namespace

std::unique_ptr<RegistryKey> WinRegistryBackend::OpenCurrentUserKey(const std::string& path,
                                                                    bool create) {
  const auto widePath = StrictWide(NormalizeKeyPath(path));
  if (!widePath) return nullptr;
  HKEY key = nullptr;
  LSTATUS status;
  if (create) {
    // Opens the key if it is already there, keeping its values, and otherwise creates it along
    // with missing parents.
    status = RegCreateKeyExW(HKEY_CURRENT_USER, widePath->c_str(), 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  } else {
    status = RegOpenKeyExW(HKEY_CURRENT_USER, widePath->c_str(), 0, KEY_READ | KEY_WRITE, &key);
  }
  if (status == ERROR_ACCESS_DENIED) {
    // It exists but may not be written: read what it holds; writes fail.
    status = RegOpenKeyExW(HKEY_CURRENT_USER, widePath->c_str(), 0, KEY_READ, &key);
  }
  // Denial can also come from creating a key that does not exist; the read-only open then fails as
  // well and nullptr is returned.
  if (status != ERROR_SUCCESS) return nullptr;
  return std::make_unique<WinRegistryKey>(key, NormalizeKeyPath(path));
}

}  // namespace lumora

#endif  // _WIN32
