/*
 * Reads a settings file once, in the constructor, and parses it into a document that answers every
 * later lookup, so changes made on disk afterwards are not seen. A file that cannot be read leaves
 * a sentence in problem_ instead. Keys handed out look values up in that same document and refuse
 * writes by throwing.
 */
#include "settings/reg_file_snapshot.h"

#ifndef _WIN32

#include <cstring>

#include "settings/posix_files.h"

namespace lumora {
namespace {

class SnapshotKey : public RegistryKey {
 public:
  SnapshotKey(const RegDocument& doc, std::string key) : doc_(doc), key_(std::move(key)) {}

  bool ValueExists(const std::string& name) override {
    return ValueType(name) != RegValueType::None;
  }
  RegValueType ValueType(const std::string& name) override { return doc_.Find(key_, name).type; }
  std::int32_t ReadDWord(const std::string& name) override {
    // 0xfffffffe has the complement 1 and gives -1 - 1 = -2; 0x80000000 gives -2147483647 - 1, the
    // lowest int32, and no step overflows.
    const std::uint32_t v = doc_.Find(key_, name).dword;
    // Two's complement without relying on the conversion of out-of-range
    // values.
    return v <= 0x7fffffffu ? static_cast<std::int32_t>(v) : -static_cast<std::int32_t>(~v) - 1;
  }
  void WriteDWord(const std::string& name, std::int32_t /*value*/) override {
    throw RegistryWriteError("The settings are only read here.", name);
  }

 private:
  // Refers to the snapshot's own document, so a key must not be used after its snapshot is gone.
  const RegDocument& doc_;
  std::string key_;
};

}  // namespace

RegFileSnapshot::RegFileSnapshot(std::string path, std::size_t maxBytes) : path_(std::move(path)) {
  const FileRead read = ReadRegularFile(path_, maxBytes);
  switch (read.status) {
    case FileRead::Status::Ok:
      doc_ = RegDocument::Parse(read.bytes, path_);
      return;
    case FileRead::Status::Missing:
      problem_ = path_ + " does not exist";
      return;
    case FileRead::Status::NotRegular:
      problem_ = path_ + " is not a regular file but " + FileKindName(read.st.st_mode);
      return;
    case FileRead::Status::TooLarge:
      problem_ = path_ + " is too large (over " +
                 (maxBytes % (std::size_t{1} << 20) == 0 ? std::to_string(maxBytes >> 20) + " MiB"
                                                         : std::to_string(maxBytes) + " bytes") +
                 ")";
      return;
    case FileRead::Status::Failed:
      problem_ = path_ + " cannot be read (" + std::strerror(read.error) + ")";
      return;
  }
}

std::unique_ptr<RegistryKey> RegFileSnapshot::OpenCurrentUserKey(const std::string& path,
                                                                 bool /*create*/) {
  const std::string key = NormalizeKeyPath(path);
  // A missing key gives null even when the caller asks to create it, as nothing can be added here.
  if (!doc_.KeyExists(key)) return nullptr;
  return std::make_unique<SnapshotKey>(doc_, key);
}

}  // namespace lumora

#endif  // _WIN32
