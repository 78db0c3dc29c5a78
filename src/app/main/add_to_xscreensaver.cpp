#include "app/main/add_to_xscreensaver.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/xscreensaver_list.h"
#include "base/error.h"

namespace lumora {

namespace {

// Where XScreenSaver's app-defaults file is installed: Debian's place first.
const char* const kAppDefaultsPaths[] = {
    "/etc/X11/app-defaults/XScreenSaver",
    "/usr/share/X11/app-defaults/XScreenSaver",
    "/usr/lib/X11/app-defaults/XScreenSaver",
};

const char kInstallLine[] = "sudo apt install xscreensaver";

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw Error(what + " " + path + ": " + std::strerror(error));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a failed close (a late write error) is seen.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

struct FileContents {
  std::string text;
  mode_t mode = 0;  // permission bits
};

// The whole file; nullopt when there is none.
std::optional<FileContents> ReadFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("cannot read", path, errno);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) Fail("cannot read", path, errno);
  if (!S_ISREG(info.st_mode)) throw Error("cannot read " + path + ": not a regular file");
  FileContents contents;
  contents.mode = info.st_mode & 07777;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path, errno);
    }
    contents.text.append(buffer, static_cast<std::size_t>(n));
  }
  return contents;
}

// Replaces path with text in one step: a temporary file beside it, written
// and flushed to the disk, renamed over it. A reader sees the old file or the
// new one, never a part; a failure leaves the old one.
void ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
  std::string temp = path + ".lumora-XXXXXX";
  Fd fd(::mkostemp(&temp[0], O_CLOEXEC));
  if (fd.get() < 0) Fail("cannot write", path, errno);
  try {
    if (::fchmod(fd.get(), mode) != 0) Fail("cannot write", path, errno);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("cannot write", path, errno);
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0 || fd.Close() != 0) Fail("cannot write", path, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) Fail("cannot replace", path, errno);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  // Make the rename itself durable; the new file is in place either way.
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
  throw Error("cannot find the home directory: HOME is not set");
}

// The file a path names, through a symbolic link: replacing it then keeps
// the link (a dotfiles folder's, say).
std::string FileBehind(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) Fail("cannot follow the link", path, errno);
  const std::string target = resolved;
  std::free(resolved);
  return target;
}

}  // namespace

int AddToXScreenSaver(std::ostream& out) {
  const std::string path = HomeDirectory() + "/.xscreensaver";
  const std::string backup = path + ".bak";
  const std::string target = FileBehind(path);
  const std::optional<FileContents> userFile = ReadFile(target);

  std::optional<FileContents> appDefaults;
  std::string appDefaultsPath;
  for (const char* candidate : kAppDefaultsPaths) {
    appDefaults = ReadFile(candidate);
    if (appDefaults) {
      appDefaultsPath = candidate;
      break;
    }
  }

  XScreenSaverList list;
  try {
    list = AddLumoraToXScreenSaverList(
        userFile ? std::optional<std::string>(userFile->text) : std::nullopt,
        appDefaults ? std::optional<std::string>(appDefaults->text) : std::nullopt);
  } catch (const NoXScreenSaverDefaults&) {
    throw Error(std::string("XScreenSaver is not installed: its list of display modes (") +
                kAppDefaultsPaths[0] + ") is missing.\nInstall it with: " + kInstallLine +
                "\nand run lumora --add-to-xscreensaver again.");
  }

  if (list.Changed) {
    if (userFile) {
      ReplaceFile(backup, userFile->text, userFile->mode);
      ReplaceFile(target, list.Text, userFile->mode);
      out << "Added Lumora to XScreenSaver's list in " << path << ".\nThe previous file is "
          << backup << ".\n";
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ReplaceFile(target, list.Text, 0666 & ~mask);
      out << "Made " << path << " from XScreenSaver's defaults (" << appDefaultsPath
          << ") with Lumora at the end of its list.\n";
    }
  } else {
    out << "Lumora is already in XScreenSaver's list in " << (userFile ? path : appDefaultsPath)
        << "; nothing changed.\n";
  }
  if (list.Disabled) {
    out << "Its entry is switched off: tick Lumora in xscreensaver-settings to let \"Random "
           "Screen Saver\" choose it.\n";
  }
  out << "\nTo make Lumora your screen saver, open xscreensaver-settings, set Mode to \"Only One "
         "Screen Saver\" and choose Lumora in the list.\n"
         "To see it now, with XScreenSaver running: xscreensaver-command -select "
      << list.Position << "\n";
  if (!appDefaults) {
    out << "\nXScreenSaver is not installed. Install it with: " << kInstallLine << "\n";
  }
  return 0;
}

}  // namespace lumora
