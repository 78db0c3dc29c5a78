#include "app/main/add_to_xscreensaver.h"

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

}  // namespace

int AddToXScreenSaver(std::ostream& out) {
  const std::string home = HomeDirectory();
  if (home.empty()) throw Error("cannot find the home directory: HOME is not set");
  const std::string path = home + "/.xscreensaver";
  const std::string backup = path + ".bak";
  // Through a symbolic link (a dotfiles folder's, say), the file it leads to
  // is replaced and the link stays.
  std::string target;
  if (!FileBehind(path, target)) Fail("cannot follow the link", path, errno);
  const std::optional<FileRead> userFile = ReadFile(target);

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
      // Both keep the owner, group and mode of the user's file: run by root
      // (sudo without -H), they stay the user's.
      ReplaceFile(backup, userFile->bytes, &userFile->st, 0);
      ReplaceFile(target, list.Text, &userFile->st, 0);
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

}  // namespace lumora
