/*
 * Probes the X and Wayland displays and the installed plugins, and turns the findings into a
 * platform name for Qt or a problem text for the user. PrepareQtPlatform gathers the facts from
 * arguments, environment, sockets and plugin folders; ChooseQtPlatform then decides from those
 * facts alone. A display's problem field stays empty both when its probe succeeds and when no
 * display was named, so the display field has to be tested along with it. The choice reaches Qt
 * through the environment, which is why all this runs before Qt starts.
 */
#include "platform/qt/qt_platform_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "base/ascii_text.h"

namespace lumora {

namespace {

enum class Kind { X, Wayland, Other };

// A platform as Qt names it: without the options after a colon
// ("offscreen:fontengine=freetype"), in any case.
std::string NameOf(const std::string& platform) {
  // Without a colon find gives npos, and substr then keeps the whole name.
  return AsciiLower(platform.substr(0, platform.find(':')));
}

Kind KindOf(const std::string& platform) {
  const std::string name = NameOf(platform);
  if (name == "xcb") return Kind::X;
  // A prefix test, so that variants such as "wayland-egl" count as Wayland too.
  if (name.rfind("wayland", 0) == 0) return Kind::Wayland;
  return Kind::Other;
}

// An exact comparison is enough, because both the names in OtherPlatforms and the result of NameOf
// are lower-case.
bool Installed(const QtPlatformFacts& f, const std::string& platform) {
  const std::string name = NameOf(platform);
  for (const std::string& other : f.OtherPlatforms) {
    if (other == name) return true;
  }
  return false;
}

// Kind must be X or Wayland here: Other would be answered with the Wayland facts.
bool Usable(const QtPlatformFacts& f, Kind kind) {
  if (kind == Kind::X) return f.XDisplay && !f.XProblem && f.XPlugin;
  return f.WaylandDisplay && !f.WaylandProblem && f.WaylandPlugin;
}

std::string NotInstalled(const QtPlatformFacts& f, const std::string& platform) {
  std::string names = f.XPlugin ? "xcb" : "";
  for (const std::string& other : f.OtherPlatforms) names += (names.empty() ? "" : ", ") + other;
  return "no Qt platform plugin named '" + NameOf(platform) + "' is installed" +
         (names.empty() ? std::string() : " (there are: " + names + ")");
}

// Call only when Usable is false for this kind: the plugin is blamed last without being tested, as
// the one condition left.
std::string WhyNot(const QtPlatformFacts& f, Kind kind) {
  if (kind == Kind::X) {
    if (!f.XDisplay) return "no X display (DISPLAY is not set)";
    if (f.XProblem) return *f.XProblem;
    return "Qt's X11 platform plugin (libqxcb.so) is not installed";
  }
  if (!f.WaylandDisplay) return "no Wayland display (WAYLAND_DISPLAY is not set)";
  if (f.WaylandProblem) return *f.WaylandProblem;
  return "Qt's Wayland platform plugin (libqwayland-*.so) is not installed";
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  // Empty entries are dropped: "xcb;;offscreen" gives "xcb" and "offscreen". The last entry sets
  // at to one past the size, which ends the loop.
  while (at <= list.size()) {
    std::size_t end = list.find(';', at);
    if (end == std::string::npos) end = list.size();
    if (end > at) parts.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// A variable set to the empty string counts as unset.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// The value of -NAME or --NAME in args, the last one given.
std::optional<std::string> Option(const std::vector<std::string>& args, const std::string& name) {
  std::optional<std::string> value;
  // Stops one short of the end, so an option name in last place, with no value after it, is
  // ignored.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "-" + name || args[i] == "--" + name) value = args[++i];
  }
  return value;
}

std::optional<std::string> XProblem(const std::string& display) {
  // xcb_connect returns a connection object even when it fails, so the error is asked for
  // separately and the object is released in both cases.
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error == 0) return std::nullopt;
  return "cannot open the X display '" + display + "'";
}

// Where libwayland-client connects: WAYLAND_DISPLAY (default wayland-0) as
// a path, or relative to XDG_RUNTIME_DIR.
std::optional<std::string> WaylandProblem(const std::string& name) {
  std::string path = name;
  if (name.empty() || name[0] != '/') {
    const std::optional<std::string> runtime = Env("XDG_RUNTIME_DIR");
    if (!runtime) {
      return "cannot reach the Wayland display '" + name + "' (XDG_RUNTIME_DIR is not set)";
    }
    path = *runtime + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that exactly fills sun_path is refused as well, because the copy below includes the
  // terminating zero.
  if (path.size() >= sizeof address.sun_path) {
    return "cannot reach the Wayland display '" + name + "' (" + path + ": name too long)";
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "cannot reach the Wayland display '" + name + "': " + std::strerror(errno);
  // Connecting, rather than looking for the file, also catches a socket left behind with nobody
  // listening.
  const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Saved before close, which may change errno.
  const int error = errno;
  ::close(fd);
  if (result == 0) return std::nullopt;
  return "cannot reach the Wayland display '" + name + "' (" + path + ": " + std::strerror(error) +
         ")";
}

// The platforms the installed plugins provide, lower-case, as their
// metadata names them (read without loading a plugin), in the folders Qt
// looks in.
std::set<std::string> InstalledPlatforms() {
  // A folder may turn up here more than once; the set of names absorbs the repeats.
  std::vector<std::filesystem::path> dirs;
  if (const auto dir = Env("QT_QPA_PLATFORM_PLUGIN_PATH")) dirs.emplace_back(*dir);
  if (const auto list = Env("QT_PLUGIN_PATH")) {
    std::size_t at = 0;
    while (at <= list->size()) {
      std::size_t end = list->find(':', at);
      if (end == std::string::npos) end = list->size();
      if (end > at) dirs.push_back(std::filesystem::path(list->substr(at, end - at)) / "platforms");
      at = end + 1;
    }
  }
  dirs.push_back(
      std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) /
      "platforms");
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) dirs.push_back(self.parent_path() / "platforms");
  std::set<std::string> names;
  for (const std::filesystem::path& dir : dirs) {
    // The error_code overloads keep a missing or unreadable folder from throwing: its loop ends
    // and the next folder is tried.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error)) {
      if (it->path().extension() != ".so") continue;
      const QPluginLoader plugin(QString::fromStdString(it->path().string()));
      const QJsonArray keys =
          plugin.metaData().value("MetaData").toObject().value("Keys").toArray();
      for (const QJsonValue& key : keys) names.insert(AsciiLower(key.toString().toStdString()));
    }
    error.clear();
  }
  return names;
}

}  // namespace

QtPlatformChoice ChooseQtPlatform(const QtPlatformFacts& f) {
  QtPlatformChoice choice;
  if (!f.Requested.empty()) {
    std::string why;
    // One workable entry in the list is enough: the choice is returned empty, and Qt goes through
    // the list itself. The reasons gathered are shown only when every entry fails.
    for (const std::string& platform : Split(f.Requested)) {
      const Kind kind = KindOf(platform);
      // Platforms that need no display (offscreen, vnc, ...) are Qt's own
      // business, once their plugin is there.
      if (kind == Kind::Other ? Installed(f, platform) : Usable(f, kind)) return choice;
      why += (why.empty() ? "" : "; ") +
             (kind == Kind::Other ? NotInstalled(f, platform) : WhyNot(f, kind));
    }
    choice.Problem = "Qt is asked for the platform '" + f.Requested + "', but " + why;
    return choice;
  }
  // When both can be used, neither field is set and Qt is left to choose.
  const bool x = Usable(f, Kind::X);
  const bool wayland = Usable(f, Kind::Wayland);
  if (x && !wayland) choice.Platform = "xcb";
  if (wayland && !x) choice.Platform = "wayland";
  if (!x && !wayland) {
    choice.Problem = WhyNot(f, Kind::X) + ", and " + WhyNot(f, Kind::Wayland);
  }
  return choice;
}

std::optional<std::string> PrepareQtPlatform(const std::vector<std::string>& args) {
  QtPlatformFacts facts;
  if (const auto platform = Option(args, "platform")) {
    facts.Requested = *platform;
  } else if (const auto platform = Env("QT_QPA_PLATFORM")) {
    facts.Requested = *platform;
  }
  // The command line goes before the environment, and the display is probed only when one of them
  // names it.
  facts.XDisplay = Option(args, "display");
  if (!facts.XDisplay) facts.XDisplay = Env("DISPLAY");
  if (facts.XDisplay) facts.XProblem = XProblem(*facts.XDisplay);
  const std::set<std::string> platforms = InstalledPlatforms();
  for (const std::string& name : platforms) {
    if (KindOf(name) == Kind::X) {
      facts.XPlugin = true;
    } else if (KindOf(name) == Kind::Wayland) {
      facts.WaylandPlugin = true;
    } else {
      facts.OtherPlatforms.push_back(name);
    }
  }
  // There is no socket path to probe in this case, so WaylandProblem stays empty and only the
  // plugin decides.
  if (Env("WAYLAND_SOCKET")) {
    // A connection handed over by whoever started the program.
    facts.WaylandDisplay = "WAYLAND_SOCKET";
  } else {
    facts.WaylandDisplay = Env("WAYLAND_DISPLAY");
    if (facts.WaylandDisplay) facts.WaylandProblem = WaylandProblem(*facts.WaylandDisplay);
  }

  const QtPlatformChoice choice = ChooseQtPlatform(facts);
  // Platform is set only when nothing was requested, so overwriting replaces at most an empty
  // QT_QPA_PLATFORM.
  if (choice.Platform) ::setenv("QT_QPA_PLATFORM", choice.Platform->c_str(), 1);
  return choice.Problem;
}

}  // namespace lumora
