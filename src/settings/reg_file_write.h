#pragma once
// One write of a settings file's pending saves, and what refuses one (POSIX
// only). The write runs on the store's thread or the caller's and touches
// nothing but the disk.
#ifndef _WIN32

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "settings/pending_saves.h"
#include "settings/posix_files.h"
#include "settings/reg_document.h"
#include "settings/save_error.h"

namespace lumora {

// What refuses every save that changes a file read this way, if anything:
// one not read (not a regular file, too large, unreadable).
std::optional<SaveRefusal> RefusalOfRead(const FileRead& read, const std::string& path,
                                         std::size_t maxBytes);
// The lock beside path is not a regular file; kind says what it is.
SaveRefusal LockRefusal(const std::string& path, const std::string& kind);
// The file would grow over maxBytes.
SaveRefusal GrowthRefusal(const std::string& path, std::size_t maxBytes);
// The refusals that need no write to be known, for a file read this way that
// would then hold text: the file is not read, the lock is no file, or text
// is over the bound.
std::optional<SaveRefusal> RefusalBeforeWriting(const FileRead& read, const std::string& path,
                                                const std::string& text, std::size_t maxBytes);

// One write of saves to the file at path.
struct FileWrite {
  std::string path;
  PendingSaves saves;
  std::size_t maxBytes = 0;
  // How long another program's lock is waited for.
  std::chrono::milliseconds lockWait{0};
};

// How a write ended.
struct FileWritten {
  enum class Outcome {
    Written,    // the file now holds the saves
    Unchanged,  // it held them already: nothing was written
    Locked,     // another program kept the lock for the whole wait
    Refused,    // refusal says why; the file is as it was
  };
  Outcome outcome = Outcome::Refused;
  SaveRefusal refusal;
  // Written, Unchanged: the file as it is now, and its document; stated says
  // whether read.st is the file's state on disk after the write.
  FileRead read;
  RegDocument doc;
  bool stated = false;
};

// Makes the folder, takes the lock (flock on PATH.lock, a regular file and
// nothing else; waiting at most lockWait, or until keepWaiting says no),
// reads the file afresh, applies the saves (each deciding again against it)
// and, when that changes the text, replaces the file through ReplaceWhole.
FileWritten WriteOut(const FileWrite& write, const std::function<bool()>& keepWaiting);

// "1 MiB", "64 KiB" or "1000 bytes".
std::string SizeText(std::size_t bytes);

}  // namespace lumora

#endif  // _WIN32
