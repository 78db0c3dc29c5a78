#include "app/main/idle_program_linux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <system_error>
#include <vector>

#include "app/idle_autostart.h"
#include "app/main/helper_program_linux.h"
#include "base/error.h"
#include "settings/posix_files.h"

namespace lumora {

void ExecIdleWatcher(const char* programName, const CommandLine& line) {
  std::error_code error;
  const std::string self = ThisProgram(error);
  const std::string path = error ? "" : HelperProgram("lumora-idle", error);
  if (error) {
    std::cerr << "lumora: cannot start the idle watch: /proc/self/exe: " << error.message() << '\n';
    return;
  }
  const std::string ms = std::to_string(line.IdleTime->count());
  std::vector<const char*> argv = {programName, "--watch-for", self.c_str(), ms.c_str()};
  if (line.Verbose) argv.push_back("--verbose");
  argv.push_back(nullptr);
  execv(path.c_str(), const_cast<char* const*>(argv.data()));
  std::cerr << "lumora: cannot start the idle watch: " << path << ": " << std::strerror(errno)
            << '\n';
}

int SetIdleAutostart(const CommandLine& line, std::ostream& out) {
  const std::string home = HomeDirectory();
  const char* xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
  if (home.empty() && !(xdgConfigHome && xdgConfigHome[0] == '/'))
    throw Error("cannot find the home directory: HOME is not set");
  const std::string path = IdleAutostartPathFor(xdgConfigHome, home);

  if (!line.IdleTime) {
    if (::unlink(path.c_str()) == 0) {
      out << "Removed " << path << ": lumora --idle no longer starts with the session.\n";
    } else if (errno == ENOENT) {
      out << "There is no " << path << "; nothing changed.\n";
    } else {
      throw Error("cannot remove " + path + ": " + std::strerror(errno));
    }
    return 0;
  }

  std::error_code error;
  const std::string self = ThisProgram(error);
  if (error) throw Error("cannot find this program (/proc/self/exe): " + error.message());
  const std::string entry = IdleAutostartEntry(self, line.IdleMinutes);
  const std::string folder = DirName(path);
  if (!MakeDirs(folder)) throw Error("cannot make " + folder + ": " + std::strerror(errno));
  // Like any file the user makes: the umask decides who may read it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::string target;
  if (!FileBehind(path, target))
    throw Error("cannot follow the link " + path + ": " + std::strerror(errno));
  struct stat st {};
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (const std::optional<ReplaceFailure> failure =
          ReplaceWhole(target, entry, existed ? &st : nullptr, 0666 & ~mask)) {
    throw Error("cannot write " + path + ": " + std::strerror(failure->error));
  }
  out << "Wrote " << path << ": the session starts " << self << " --idle " << line.IdleMinutes
      << " when you log in.\nTo start it now without logging in again: " << self << " --idle "
      << line.IdleMinutes << " &\n";
  return 0;
}

}  // namespace lumora
