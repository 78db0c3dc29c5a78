#include "settings/file_lock.h"

#ifndef _WIN32

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace lumora {

std::string NonFileKindAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  return FileKindName(st.st_mode);
}

FileLock::Result FileLock::Take(const std::string& path, std::chrono::milliseconds wait,
                                const std::function<bool()>& keepWaiting) {
  Release();
  Result result;
  result.kind = NonFileKindAt(path);
  if (!result.kind.empty()) {
    result.outcome = Outcome::NotAFile;
    return result;
  }
  // O_NOFOLLOW: a link put in the lock's place since the look is refused
  // rather than followed.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  Fd fd;
  // Opens the lock another process made; errno of the failure, 0 on success.
  auto openExisting = [&]() {
    fd.Reset(::open(path.c_str(), O_RDWR | kFlags));
    if (fd.ok()) return 0;
    const int first = errno;
    // A lock this user may only read (another user's, or on a read-only
    // file system) still locks: flock needs no write access.
    if (first != EACCES && first != EPERM && first != EROFS) return first;
    fd.Reset(::open(path.c_str(), O_RDONLY | kFlags));
    if (fd.ok()) return 0;
    return errno == ENOENT ? ENOENT : first;
  };
  int err = 0;
  // A lock that vanishes between the two opens is made again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0600));
    if (fd.ok()) {
      AdoptOwnerOfDirectory(fd.get(), DirName(path));
      break;
    }
    err = errno;
    if (err != EEXIST) break;
    err = openExisting();
    if (fd.ok() || err != ENOENT) break;
  }
  if (!fd.ok()) {
    if (err == ELOOP) {
      result.outcome = Outcome::NotAFile;
      result.kind = FileKindName(S_IFLNK);
    } else {
      result.error = err;
    }
    return result;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    result.error = errno;
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.outcome = Outcome::NotAFile;
    result.kind = FileKindName(st.st_mode);
    return result;
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + wait;
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      result.error = err;
      return result;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline || (keepWaiting && !keepWaiting())) {
      result.outcome = Outcome::Busy;
      return result;
    }
    std::this_thread::sleep_for(
        std::min<Clock::duration>(std::chrono::milliseconds(10), deadline - now));
  }
  fd_.Reset(fd.Detach());
  result.outcome = Outcome::Held;
  return result;
}

bool FileLock::TakeExisting(const std::string& path) {
  Release();
  // A lock that is not a regular file is not opened.
  if (!NonFileKindAt(path).empty()) return false;
  Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    return false;
  }
  fd_.Reset(fd.Detach());
  return true;
}

}  // namespace lumora

#endif  // _WIN32
