#include "app/main/add_to_xscreensaver.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "app/xscreensaver_list.h"
#include "base/error.h"
#include "settings/posix_files.h"

namespace lumora {

namespace {

// Where XScreenSaver's app-defaults file is installed: Debian's place first.
const char* const kAppDefaultsPaths[] = {
    "/etc/X11/app-defaults/XScreenSaver",
    "/usr/share/X11/app-defaults/XScreenSaver",
    "/usr/lib/X11/app-defaults/XScreenSaver",
};

const char kInstallLine[] = "sudo apt install xscreensaver";

// The files read here are small text files; anything larger is not one.
constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw Error(what + " " + path + ": " + std::strerror(error));
}

// The whole file (links followed); nullopt when there is none. Its owner,
// group and mode come along, for the file that replaces it.
std::optional<FileRead> ReadFile(const std::string& path) {
  FileRead read = ReadRegularFile(path, kMaxBytes);
  switch (read.status) {
    case FileRead::Status::Ok:
      return read;
    case FileRead::Status::Missing:
      return std::nullopt;
    case FileRead::Status::NotRegular:
      throw Error("cannot read " + path + ": not a regular file");
    case FileRead::Status::TooLarge:
      throw Error("cannot read " + path + ": it is larger than 16 MiB");
    case FileRead::Status::Failed:
      break;
  }
  Fail("cannot read", path, read.error);
}

// Replaces path with text in one step (see ReplaceWhole): a new file gets
// mode, a replaced one keeps the owner, group and mode of kept.
void ReplaceFile(const std::string& path, const std::string& text, const struct stat* kept,
                 mode_t mode) {
  const std::optional<ReplaceFailure> failure = ReplaceWhole(path, text, kept, mode);
  if (!failure) return;
  if (failure->ownerNotKept) Fail("cannot keep the owner of", path, failure->error);
  Fail("cannot write", path, failure->error);
}

// ~/.xscreensaver as it is now.
struct UserFile {
  std::string path;    // ~/.xscreensaver
  std::string backup;  // ~/.xscreensaver.bak
  std::string target;  // the file path leads to
  std::optional<FileRead> read;
};

UserFile ReadUserFile() {
  const std::string home = HomeDirectory();
  if (home.empty()) throw Error("cannot find the home directory: HOME is not set");
  UserFile file;
  file.path = home + "/.xscreensaver";
  file.backup = file.path + ".bak";
  // Through a symbolic link (a dotfiles folder's, say), the file it leads to
  // is replaced and the link stays.
  if (!FileBehind(file.path, file.target)) Fail("cannot follow the link", file.path, errno);
  file.read = ReadFile(file.target);
  return file;
}

// Replaces the user's existing file with text, keeping the previous one as
// the backup. Both keep the owner, group and mode of the user's file: run by
// root (sudo without -H), they stay the user's.
void ReplaceUserFile(const UserFile& file, const std::string& text) {
  // A file its owner made read-only is refused before the backup of an
  // earlier change is overwritten.
  Fd probe(::open(file.target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!probe.ok()) Fail("cannot write", file.target, errno);
  probe.Close();
  ReplaceFile(file.backup, file.read->bytes, &file.read->st, 0);
  ReplaceFile(file.target, text, &file.read->st, 0);
}

}  // namespace

int AddToXScreenSaver(std::ostream& out) {
  const UserFile file = ReadUserFile();
  const std::string& path = file.path;
  const std::string& backup = file.backup;
  const std::string& target = file.target;
  const std::optional<FileRead>& userFile = file.read;

  std::optional<FileRead> appDefaults;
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
        userFile ? std::optional<std::string>(userFile->bytes) : std::nullopt,
        appDefaults ? std::optional<std::string>(appDefaults->bytes) : std::nullopt);
  } catch (const NoXScreenSaverDefaults&) {
    throw Error(std::string("XScreenSaver is not installed: its list of display modes (") +
                kAppDefaultsPaths[0] + ") is missing.\nInstall it with: " + kInstallLine +
                "\nand run lumora --add-to-xscreensaver again.");
  }

  if (list.Changed) {
    if (userFile) {
      ReplaceUserFile(file, list.Text);
      out << "Added Lumora to XScreenSaver's list in " << path << ".\nThe previous file is "
          << backup << ".\n";
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ReplaceFile(target, list.Text, nullptr, 0666 & ~mask);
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

int RemoveFromXScreenSaver(std::ostream& out) {
  const UserFile file = ReadUserFile();
  if (!file.read) {
    out << "There is no " << file.path
        << ": XScreenSaver lists its own display modes alone; nothing changed.\n";
    return 0;
  }
  const XScreenSaverRemoval removal = RemoveLumoraFromXScreenSaverList(file.read->bytes);
  if (!removal.Changed) {
    out << "Lumora is not in XScreenSaver's list in " << file.path << "; nothing changed.\n";
    return 0;
  }
  ReplaceUserFile(file, removal.Text);
  out << "Took Lumora out of XScreenSaver's list in " << file.path << ".\nThe previous file is "
      << file.backup << ".\n";
  if (removal.WasTheOneSelected) {
    out << "\nLumora was XScreenSaver's one screen saver (Mode \"Only One Screen Saver\"). Open "
           "xscreensaver-settings and choose another one in the list, or set Mode to \"Random "
           "Screen Saver\".\n";
  }
  return 0;
}

}  // namespace lumora
