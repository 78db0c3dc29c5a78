#include "platform/idle/session_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lumora {

namespace {

std::string Errno() { return std::strerror(errno); }

}  // namespace

SessionLock::~SessionLock() {
  if (fd_ >= 0) close(fd_);
}

std::string SessionLock::Folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return runtime;
  // As the XDG base directories ask when the runtime directory is missing: a
  // folder of the same kind, which in a shared /tmp must be this user's
  // alone (another user could have made it first, or a link in its place).
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/lumora-" +
                             std::to_string(static_cast<unsigned long>(getuid()));
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    why_ = "cannot make " + folder + ": " + Errno();
    return "";
  }
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    why_ = folder + ": " + Errno();
    return "";
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    why_ = folder + " is not a folder of this user's alone";
    return "";
  }
  return folder;
}

SessionLock::Outcome SessionLock::Take(const std::string& lockName) {
  const std::string folder = Folder();
  if (folder.empty()) return Outcome::Failed;
  path_ = folder + "/" + lockName;
  // Never blocks, not even on a FIFO put in the file's place.
  const int fd =
      open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    why_ = "cannot open " + path_ + ": " + Errno();
    return Outcome::Failed;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why_ = path_ + " is not a regular file";
    close(fd);
    return Outcome::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      why_ = "cannot lock " + path_ + ": " + Errno();
      close(fd);
      return Outcome::Failed;
    }
    char text[24] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    close(fd);
    long pid = 0;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9' && pid < 100000000; ++i) {
      pid = pid * 10 + (text[i] - '0');
    }
    holder_ = static_cast<pid_t>(pid);
    return Outcome::Busy;
  }
  // The holder's process, for the message of a second watch; only a hint,
  // the lock itself is the flock.
  const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
  const bool wrote = ftruncate(fd, 0) == 0 &&
                     pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  (void)wrote;  // without it, the lock holds all the same
  fd_ = fd;
  return Outcome::Taken;
}

}  // namespace lumora
