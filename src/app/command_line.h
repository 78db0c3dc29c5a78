#pragma once
// The command line of the program, parsed once: the run mode of the first
// argument's switch, the window of a run inside a screen-saver host's window,
// and settings that hold for this run only.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/settings_table.h"

namespace lumora {

// Settings given on the command line, one slot per setting of the settings
// table, as the store would hold them (colours as their number, switches as
// 0 or 1). They replace the loaded ones for one run and are never written
// back.
struct SettingsOverrides {
  std::array<std::optional<std::int32_t>, kSettingCount> Values;

  std::optional<std::int32_t>& operator[](const Setting& s) { return Values[IndexOf(s)]; }
  const std::optional<std::int32_t>& operator[](const Setting& s) const {
    return Values[IndexOf(s)];
  }
  bool Empty() const;
  // Takes other's value for every setting that has none here.
  void FillFrom(const SettingsOverrides& other);
};

enum class RunMode {
  FullScreen,
  Configure,
  Preview,
  Help,
  Version,
  AddToXScreenSaver,
  RemoveFromXScreenSaver,
  Idle,           // --idle MINUTES [--verbose]
  IdleAutostart,  // --idle-autostart MINUTES|off
};

struct CommandLine {
  RunMode Mode = RunMode::FullScreen;
  bool Root = false;                      // --root: draw into the root window
  std::optional<std::uint32_t> WindowId;  // --window-id ID
  std::optional<std::string> Display;     // --display NAME
  // --settings: a run in a host's window takes the user's stored settings
  // (read only) where it would take the defaults. Other runs read them
  // anyway.
  bool StoredSettings = false;
  // --idle and --idle-autostart: the idle time, as given and as a time (no
  // time for "off"); --verbose.
  std::string IdleMinutes;
  std::optional<std::chrono::milliseconds> IdleTime;
  bool Verbose = false;
  SettingsOverrides Overrides;
  // Arguments after the switch that are none of the options, in order:
  // ignored, as the switch alone decides the run.
  std::vector<std::string> Ignored;
};

// A command line the program refuses; the message names the argument.
class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The switch of a screen-saver control: the first argument's second
// character, in either case, picks preview (P) or configuration (C); any
// other argument, a single character or none is the full-screen run.
RunMode SwitchMode(const std::string& firstArgument);

// The command line as the Windows screen-saver control gives it (/s, /c,
// /c:HWND, /p HWND): only the switch counts, the rest is the control's.
CommandLine ParseSwitch(const std::vector<std::string>& args);

// lumora's command line. The first argument decides, as on Windows: the
// switch picks preview or configuration, whose further arguments belong to
// the screen-saver control and are ignored; "--help" and "--version" ask for
// those texts; "--add-to-xscreensaver", alone, adds Lumora to XScreenSaver's
// list, and "--remove-from-xscreensaver", alone, takes it out; "--idle
// MINUTES [--verbose]" watches for an idle session and "--idle-autostart
// MINUTES|off" writes or removes the entry that starts that watch with the
// session. Anything else is the full-screen run: a first argument that is
// none of the options below is its switch (/s, /a, x, ...), and the options
// after it set up the run; an argument that is no option is left in Ignored.
// Throws CommandLineError for a first argument that starts with "--" but is
// no option (no switch of a screen-saver control looks like that), a missing
// value, a bad number or colour, either XScreenSaver command with others, a
// bad idle time, and --idle or --idle-autostart with other arguments.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The one line that says which arguments a run ignores; empty when none.
std::string IgnoredArgumentsWarning(const CommandLine& line);

// The X window id of text: decimal, or hexadecimal after 0x; nullopt for
// anything else, for 0 and for ids beyond 32 bits.
std::optional<std::uint32_t> ParseWindowId(const std::string& text);

// Where a full-screen run draws: its own window, or a window a screen-saver
// host made for it.
struct HostWindow {
  bool Root = false;
  std::uint32_t Id = 0;  // when not Root
};

// The host window of a full-screen run: --window-id first, then the window
// in $XSCREENSAVER_WINDOW (xscreensaverWindow, nullptr when unset), then
// --root. nullopt for a run in a window of its own and for the other modes.
// Throws CommandLineError when the variable holds no window id.
std::optional<HostWindow> HostWindowOf(const CommandLine& line, const char* xscreensaverWindow);

// The display named by -display/--display anywhere on the command line,
// which the toolkit reads in every mode; nullopt when none is named.
std::optional<std::string> DisplayArgument(const std::vector<std::string>& args);

// What --help and --version print.
std::string UsageText(const std::string& settingsPath);
std::string VersionText();

}  // namespace lumora
