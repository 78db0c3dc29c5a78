/*
 * Reads a settings file once, in the constructor, and answers each later lookup from that parsed
 * copy, so edits made to the file afterwards are not seen. A read that does not end in Ok leaves a
 * sentence in problem_ and an empty document. Opened keys look values up in the store's own
 * document and refuse writes by throwing SaveError.
 */
#include "settings/read_only_reg_file.h"

#ifndef _WIN32

#include <cerrno>
#include <cstring>

#include "base/arith.h"
#include "settings/posix_files.h"
#include "settings/save_error.h"

namespace lumora {
namespace {

class SnapshotKey : public RegistryKey {
 public:
  SnapshotKey(const RegDocument& doc, std::string key, std::string path)
      : doc_(doc), key_(std::move(key)), path_(std::move(path)) {}

  bool ValueExists(const std::string& name) override {
    return ValueType(name) != RegValueType::None;
  }
  RegValueType ValueType(const std::string& name) override { return doc_.Find(key_, name).type; }
  std::int32_t ReadDWord(const std::string& name) override {
    // A missing or non-DWORD value reads as 0, so only ValueType tells it from a stored 0.
    return arith::ToSigned(doc_.Find(key_, name).dword);
  }
  void WriteDWord(const std::string& name, std::int32_t /*value*/) override {
    // Never asked for: a run on this store writes nothing.
    throw SaveError(name, SaveRefusal{SaveRefusal::What::System, path_, EROFS,
                                      "the settings are only read here"});
  }

 private:
  // Borrowed from the ReadOnlyRegFile that opened the key, which must outlive it.
  const RegDocument& doc_;
  std::string key_;
  std::string path_;
};

}  // namespace

ReadOnlyRegFile::ReadOnlyRegFile(std::string path, std::size_t maxBytes) : path_(std::move(path)) {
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
      // Whole mebibytes are shortened: 1048576 gives "over 1 MiB", 1500 gives "over 1500 bytes".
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

std::unique_ptr<RegistryKey> ReadOnlyRegFile::OpenCurrentUserKey(const std::string& path,
                                                                 bool /*create*/) {
  const std::string key = NormalizeKeyPath(path);
  // After a failed read this turns down every path except the empty one, which KeyExists always
  // accepts.
  if (!doc_.KeyExists(key)) return nullptr;
  return std::make_unique<SnapshotKey>(doc_, key, path_);
}

}  // namespace lumora

#endif  // _WIN32
