#pragma once
// The lock that puts the writers of one settings file in a row (POSIX only).
#ifndef _WIN32

#include <chrono>
#include <functional>
#include <string>

#include "settings/posix_files.h"

namespace lumora {

// An exclusive flock on a regular file of its own, made when missing (mode
// 0600). What stands at the lock's place and is not a regular file (a FIFO,
// a directory, a device, a symbolic link) is refused, and not opened where a
// look can tell; nothing is opened in a way that can block. Another holder
// is waited for, but only as long as the caller allows.
class FileLock {
 public:
  enum class Outcome {
    Held,      // this object holds the lock until Release
    Busy,      // another holder kept it for the whole wait
    NotAFile,  // kind says what is there instead
    Failed,    // error holds errno (the lock cannot be made or opened)
  };
  struct Result {
    Outcome outcome = Outcome::Failed;
    int error = 0;
    std::string kind;
  };

  // Waits at most wait for another holder. keepWaiting, when given, is asked
  // each time the lock is found held: the wait ends early when it says no.
  Result Take(const std::string& path, std::chrono::milliseconds wait,
              const std::function<bool()>& keepWaiting = nullptr);
  // Takes the lock at path without waiting and without making it: true when
  // a regular file is there and nobody else holds it.
  bool TakeExisting(const std::string& path);
  void Release() { fd_.Close(); }
  bool held() const { return fd_.ok(); }

 private:
  Fd fd_;
};

// What stands at path when it is something other than a regular file ("a
// FIFO", "a symbolic link", ...), links not followed; empty when a regular
// file or nothing is there.
std::string NonFileKindAt(const std::string& path);

}  // namespace lumora

#endif  // _WIN32
