#include "settings/posix_files.h"

#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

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
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || (st.st_uid == ::geteuid() && st.st_gid == ::getegid()))
    return;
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
    struct stat st {};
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

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid())) {
    if (entry->pw_dir) return entry->pw_dir;
  }
  return "";
}

bool FileBehind(const std::string& path, std::string& file) {
  file = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return false;
  file = real;
  std::free(real);
  return true;
}

std::string TemporaryPrefix(const std::string& target) {
  return DirName(target) + "/." + BaseName(target) + ".";
}

namespace {

// Whether name is one of the temporary pattern of prefix (a base name): six
// letters or digits after it, as mkstemp and NameUnnamedFile make them.
bool IsTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A name of the temporary pattern for the unnamed file of fd, made with
// linkat through /proc; false when that cannot be done here.
bool NameUnnamedFile(int fd, const std::string& prefix, std::string& named) {
  static std::atomic<std::uint64_t> counter{0};
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
  std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
                       static_cast<std::uint64_t>(fd) ^ (++counter) * 0xBF58476D1CE4E5B9u;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      suffix += kChars[(seed >> 33) % (sizeof kChars - 1)];
    }
    named = prefix + suffix;
    if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  named.clear();
  return false;
}

// Gives the new file of fd the owner, group and mode it is to have (see
// ReplaceWhole).
std::optional<ReplaceFailure> GiveOwnership(int fd, const std::string& dir, const struct stat* kept,
                                            mode_t newMode) {
  mode_t mode = newMode;
  if (kept) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) return ReplaceFailure{errno, false};
    if ((mine.st_uid != kept->st_uid || mine.st_gid != kept->st_gid) &&
        ::fchown(fd, kept->st_uid, kept->st_gid) != 0) {
      return ReplaceFailure{errno, true};
    }
    mode = kept->st_mode & 07777;
  } else {
    AdoptOwnerOfDirectory(fd, dir);
  }
  // After the owner: a change of owner clears the set-id bits.
  if (::fchmod(fd, mode) != 0) return ReplaceFailure{errno, false};
  return std::nullopt;
}

}  // namespace

std::optional<ReplaceFailure> ReplaceWhole(const std::string& target, const std::string& bytes,
                                           const struct stat* kept, mode_t newMode) {
  const std::string dir = DirName(target);
  const std::string prefix = TemporaryPrefix(target);
  // The file kept describes, still at target: its owner may have made it
  // read-only, which the rename would not heed.
  struct stat now {};
  if (kept && ::lstat(target.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
      now.st_dev == kept->st_dev && now.st_ino == kept->st_ino) {
    Fd probe(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!probe.ok()) return ReplaceFailure{errno, false};
  }
  std::string named;  // the temporary file's name, once it has one
  auto failed = [&named](ReplaceFailure failure) {
    if (!named.empty()) ::unlink(named.c_str());
    return std::optional<ReplaceFailure>(failure);
  };
  Fd temp;
  // A temporary file of the temporary pattern's name.
  auto openNamed = [&]() -> std::optional<ReplaceFailure> {
    named = prefix + "XXXXXX";
    temp.Reset(::mkostemp(&named[0], O_CLOEXEC));
    if (temp.ok()) return std::nullopt;
    const int err = errno;
    named.clear();
    return ReplaceFailure{err, false};
  };
  // The temporary file's owner, mode and bytes, on the disk.
  auto fill = [&]() -> std::optional<ReplaceFailure> {
    if (const auto failure = GiveOwnership(temp.get(), dir, kept, newMode)) return failed(*failure);
    if (!WriteAll(temp.get(), bytes) || ::fsync(temp.get()) != 0) return failed({errno, false});
    return std::nullopt;
  };
  // Unnamed where the file system allows it, so that a process killed
  // before the rename leaves nothing behind.
#ifdef O_TMPFILE
  temp.Reset(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
#endif
  if (!temp.ok()) {
    if (const auto failure = openNamed()) return failure;
  }
  if (const auto failure = fill()) return failure;
  if (named.empty() && !NameUnnamedFile(temp.get(), prefix, named)) {
    // No name for the unnamed file (no /proc): the text once more, into a
    // named one.
    if (const auto failure = openNamed()) return failure;
    if (const auto failure = fill()) return failure;
  }
  if (temp.Close() != 0) return failed({errno, false});
  if (::rename(named.c_str(), target.c_str()) != 0) return failed({errno, false});
  // Make the rename itself durable; the new file is in place either way.
  Fd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.ok()) ::fsync(folder.get());
  return std::nullopt;
}

void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age) {
  std::string target = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return;
  DIR* d = ::opendir(DirName(target).c_str());
  if (!d) return;
  const std::string prefix = BaseName(TemporaryPrefix(target));
  const time_t now = ::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!IsTemporaryName(name, prefix)) continue;
    if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime > age.count()) {
      ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
  }
  ::closedir(d);
}

}  // namespace lumora

#endif  // _WIN32
