/*
 * Carries out one write of pending saves and words the reasons for refusing one. WriteOut reads,
 * applies, compares and replaces while its lock object lives, so that another writer honouring the
 * lock cannot slip in between the read and the replacement. RefusalBeforeWriting builds its
 * answers with the same helpers but takes no lock, so its answer can be outdated by the time of
 * the write.
 */
#include "settings/reg_file_write.h"

#ifndef _WIN32

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "settings/file_lock.h"

namespace lumora {

namespace {

SaveRefusal SystemRefusal(const std::string& path, int error) {
  return {SaveRefusal::What::System, path, error, ""};
}

}  // namespace

std::string SizeText(std::size_t bytes) {
  // Zero divides evenly by both units, so it is excluded here and below to come out as "0 bytes".
  // 1536 is no multiple of 1024 and stays "1536 bytes".
  if (bytes != 0 && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::optional<SaveRefusal> RefusalOfRead(const FileRead& read, const std::string& path,
                                         std::size_t maxBytes) {
  switch (read.status) {
    case FileRead::Status::Ok:
    // A missing file refuses nothing, since the write creates it.
    case FileRead::Status::Missing:
      return std::nullopt;
    case FileRead::Status::TooLarge:
      return SaveRefusal{SaveRefusal::What::FileTooLarge, path, 0, SizeText(maxBytes)};
    case FileRead::Status::NotRegular:
      return SaveRefusal{SaveRefusal::What::FileNotRegular, path, 0, FileKindName(read.st.st_mode)};
    case FileRead::Status::Failed:
      return SaveRefusal{SaveRefusal::What::FileUnreadable, path, read.error, ""};
  }
  return std::nullopt;
}

SaveRefusal LockRefusal(const std::string& path, const std::string& kind) {
  return {SaveRefusal::What::LockNotAFile, path, 0, kind};
}

SaveRefusal GrowthRefusal(const std::string& path, std::size_t maxBytes) {
  return {SaveRefusal::What::WouldGrow, path, 0, SizeText(maxBytes)};
}

std::optional<SaveRefusal> RefusalBeforeWriting(const FileRead& read, const std::string& path,
                                                const std::string& text, std::size_t maxBytes) {
  if (std::optional<SaveRefusal> refusal = RefusalOfRead(read, path, maxBytes)) return refusal;
  const std::string kind = NonFileKindAt(path + ".lock");
  if (!kind.empty()) return LockRefusal(path, kind);
  if (text.size() > maxBytes) return GrowthRefusal(path, maxBytes);
  return std::nullopt;
}

FileWritten WriteOut(const FileWrite& write, const std::function<bool()>& keepWaiting) {
  const std::string& path = write.path;
  FileWritten w;
  // Moves w out, so each call must be returned at once and w not touched afterwards.
  auto refused = [&w](SaveRefusal refusal) {
    w.outcome = FileWritten::Outcome::Refused;
    w.refusal = std::move(refusal);
    return std::move(w);
  };
  // Comes before the lock because the lock file lives in the same folder.
  if (!MakeDirs(DirName(path))) return refused(SystemRefusal(path, errno));
  FileLock lock;
  const FileLock::Result taken = lock.Take(path + ".lock", write.lockWait, keepWaiting);
  switch (taken.outcome) {
    case FileLock::Outcome::Held:
      break;
    case FileLock::Outcome::Busy:
      w.outcome = FileWritten::Outcome::Locked;
      return w;
    case FileLock::Outcome::NotAFile:
      return refused(LockRefusal(path, taken.kind));
    case FileLock::Outcome::Failed:
      return refused(SystemRefusal(path, taken.error));
  }
  // The file as the last writer left it; the saves decide again against it.
  w.read = ReadRegularFile(path, write.maxBytes);
  if (std::optional<SaveRefusal> refusal = RefusalOfRead(w.read, path, write.maxBytes)) {
    return refused(*refusal);
  }
  if (w.read.status == FileRead::Status::Ok) w.doc = RegDocument::Parse(w.read.bytes, path);
  write.saves.ApplyTo(w.doc);
  std::string text = w.doc.Serialize();
  // A missing file never counts as unchanged, whatever the text. The state from the read above
  // still holds, as nothing was written, so stated needs no new stat.
  if (w.read.status == FileRead::Status::Ok && text == w.read.bytes) {
    w.outcome = FileWritten::Outcome::Unchanged;
    w.stated = true;
    return w;
  }
  if (text.size() > write.maxBytes) return refused(GrowthRefusal(path, write.maxBytes));
  std::string target;
  if (!FileBehind(path, target)) return refused(SystemRefusal(path, errno));
  const bool existed = w.read.status == FileRead::Status::Ok;
  // A null state tells that there is no earlier file whose owner and mode could be kept.
  if (const std::optional<ReplaceFailure> failure =
          ReplaceWhole(target, text, existed ? &w.read.st : nullptr, 0600)) {
    if (failure->ownerNotKept) {
      return refused({SaveRefusal::What::OwnerNotKept, path, failure->error, ""});
    }
    return refused(SystemRefusal(path, failure->error));
  }
  w.outcome = FileWritten::Outcome::Written;
  // The result takes over the text just written, which saves the caller from reading the file
  // again.
  w.read.bytes = std::move(text);
  w.read.status = FileRead::Status::Ok;
  // The replacement is a different file from the one read, so its state is fetched anew. If that
  // fails, the outcome is still Written and only stated is false.
  w.stated = ::stat(path.c_str(), &w.read.st) == 0;
  return w;
}

}  // namespace lumora

#endif  // _WIN32
