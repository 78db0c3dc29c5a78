#include "settings/posix_files.h"

#ifndef _WIN32

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lumora {

int Fd::Close() {
  int rc = 0;
  if (fd_ >= 0) rc = ::close(fd_);
  fd_ = -1;
  return rc;
}

std::string FileKindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  FileRead r;
  auto fail = [&r](int err) {
    r.bytes.clear();
    if (err == ENOENT) {
      r.status = FileRead::Status::Missing;
    } else {
      r.status = FileRead::Status::Failed;
      r.error = err;
    }
    return r;
  };
  // A look before the open: a device is not even opened.
  if (::stat(path.c_str(), &r.st) != 0) return fail(errno);
  if (!S_ISREG(r.st.st_mode)) {
    r.status = FileRead::Status::NotRegular;
    return r;
  }
  // O_NONBLOCK and O_NOCTTY: whatever took the file's place since the look
  // must neither hang the open nor become the terminal.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.ok()) return fail(errno);
  if (::fstat(fd.get(), &r.st) != 0) return fail(errno);
  if (!S_ISREG(r.st.st_mode)) {
    r.status = FileRead::Status::NotRegular;
    return r;
  }
  if (r.st.st_size < 0 || static_cast<unsigned long long>(r.st.st_size) > maxBytes) {
    r.status = FileRead::Status::TooLarge;
    return r;
  }
  r.bytes.reserve(static_cast<std::size_t>(r.st.st_size));
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    r.bytes.append(buf, static_cast<std::size_t>(n));
    if (r.bytes.size() > maxBytes) {
      r.bytes.clear();
      r.status = FileRead::Status::TooLarge;
      return r;
    }
  }
  r.status = FileRead::Status::Ok;
  return r;
}

std::string DirName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AdoptOwnerOfDirectory(int fd, const std::string& dir) {
  if (::geteuid() != 0) return;
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || (st.st_uid == ::geteuid() && st.st_gid == ::getegid())) return;
  (void)!::fchown(fd, st.st_uid, st.st_gid);
}

bool MakeDirs(const std::string& dir) {
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    const std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) == 0) {
      Fd made(::open(part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (made.ok()) AdoptOwnerOfDirectory(made.get(), DirName(part));
      continue;
    }
    if (errno != EEXIST) return false;
    struct stat st;
    if (::stat(part.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
  }
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writing before cutting means that going back to an earlier, shorter text
// only overwrites space the file already has.
bool RewriteWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

}  // namespace lumora

#endif  // _WIN32
