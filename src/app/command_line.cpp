/*
 * Turns the program's arguments into a CommandLine, or throws CommandLineError with a message that
 * quotes the argument at fault. ParseCommandLine first settles the commands that must stand first,
 * then lets SwitchMode pick the run mode, and reads further options just for a full-screen run.
 * The setting options are not spelled out here: parsing and help text both walk the Settings()
 * table, so a new entry there reaches both. HostWindowOf works on the finished CommandLine, while
 * DisplayArgument scans the raw arguments and needs no parse before it.
 */
#include "app/command_line.h"

#include <cctype>
#include <climits>

#include "base/color_text.h"
#include "idle/idle_minutes.h"
#include "lumora_version.h"

namespace lumora {

// Tests whether a value is present, not what it is: a switch overridden to 0 still makes the set
// non-empty.
bool SettingsOverrides::Empty() const {
  for (const std::optional<std::int32_t>& value : Values) {
    if (value) return false;
  }
  return true;
}

// Values already set here win, a 0 included, and just the gaps are taken from other. When several
// sources are merged, the one with the highest priority therefore has to be the object this is
// called on.
void SettingsOverrides::FillFrom(const SettingsOverrides& other) {
  for (std::size_t i = 0; i < Values.size(); ++i) {
    if (!Values[i]) Values[i] = other.Values[i];
  }
}

// The first character is never looked at, so "/c", "-c" and "/Config" all give Configure. A long
// option has '-' as its second character and so counts as FullScreen, which is why
// ParseCommandLine compares the long commands before it relies on this result.
RunMode SwitchMode(const std::string& firstArgument) {
  // An empty or one-character argument yields '\0', which matches no switch. The cast to unsigned
  // char is needed because toupper is undefined for negative char values, as bytes of non-ASCII
  // text can be.
  const char second =
      firstArgument.size() > 1
          ? static_cast<char>(std::toupper(static_cast<unsigned char>(firstArgument[1])))
          : '\0';
  if (second == 'P') return RunMode::Preview;
  if (second == 'C') return RunMode::Configure;
  return RunMode::FullScreen;
}

// Applies the switch rule alone: options are neither read nor refused, and even "--help" comes out
// as FullScreen.
CommandLine ParseSwitch(const std::vector<std::string>& args) {
  CommandLine line;
  line.Mode = SwitchMode(args.empty() ? std::string() : args[0]);
  return line;
}

namespace {

const char kAddToXScreenSaver[] = "--add-to-xscreensaver";
const char kRemoveFromXScreenSaver[] = "--remove-from-xscreensaver";

// The commands that take no other argument.
bool IsXScreenSaverCommand(const std::string& arg) {
  return arg == kAddToXScreenSaver || arg == kRemoveFromXScreenSaver;
}

const char kIdle[] = "--idle";
const char kIdleAutostart[] = "--idle-autostart";

// --idle MINUTES [--verbose] and --idle-autostart MINUTES|off.
CommandLine ParseIdleOptions(const std::vector<std::string>& args) {
  // The caller must have matched args[0] already, so args is not empty here. The minutes have to
  // follow directly: in "--idle --verbose 5" the text "--verbose" is what gets read as the
  // minutes.
  CommandLine line;
  const std::string& option = args[0];
  const bool autostart = option == kIdleAutostart;
  line.Mode = autostart ? RunMode::IdleAutostart : RunMode::Idle;
  if (args.size() < 2) throw CommandLineError(option + " needs a number of minutes");
  line.IdleMinutes = args[1];
  // "off" is accepted for the autostart form alone and leaves IdleTime empty, with the word itself
  // kept in IdleMinutes. For --idle the same word goes through ParseIdleMinutes like any other
  // text.
  if (!(autostart && line.IdleMinutes == "off")) {
    line.IdleTime = ParseIdleMinutes(line.IdleMinutes);
    if (!line.IdleTime) {
      throw CommandLineError(option + " needs a number of minutes from 0.01 to 10000 (such as 5 " +
                             "or 0.5)" + (autostart ? " or off" : "") + ", not '" +
                             line.IdleMinutes + "'");
    }
  }
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (!autostart && args[i] == "--verbose") {
      line.Verbose = true;
      continue;
    }
    throw CommandLineError(
        option +
        (autostart ? " takes no other arguments" : " takes no other arguments but --verbose") +
        ", not '" + args[i] + "'");
  }
  return line;
}

// Digits only, within [low, INT32_MAX].
std::optional<std::int32_t> ParseCount(const std::string& text, std::int32_t low) {
  // Ten digits are enough for 2147483647, and capping the length keeps the sum far inside 64 bits.
  // "2147483648" passes this test and is refused by the range check below; a sign or a space fails
  // at the digit test.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string ColorChoices() {
  std::string choices = "#RRGGBB or one of";
  const std::vector<std::string>& names = ColorNames();
  for (std::size_t i = 0; i < names.size(); ++i) choices += (i == 0 ? " " : ", ") + names[i];
  return choices;
}

// The value of a setting's option, as the store would hold it; throws when
// text is no value of the setting's kind.
std::int32_t OptionValue(const Setting& setting, const std::string& arg, const std::string& text) {
  // Switch settings never get here, since ParseCommandLine handles them without a value. What
  // remains is either a colour or a whole number no smaller than option.Least.
  const SettingOption& option = setting.Option;
  if (setting.Value.Kind == SettingKind::Color) {
    if (const std::optional<TColorValue> color = ColorFromText(text))
      return static_cast<std::int32_t>(*color);
    throw CommandLineError(arg + " needs " + option.Needs + " (" + ColorChoices() + "), not '" +
                           text + "'");
  }
  if (const std::optional<std::int32_t> number = ParseCount(text, option.Least)) return *number;
  throw CommandLineError(arg + " needs " + option.Needs + " from " + std::to_string(option.Least) +
                         " to 2147483647, not '" + text + "'");
}

// The single-dash spellings screen-saver hosts use, and their long forms.
bool Is(const std::string& arg, const char* longName) {
  // Dropping the first character of the long name gives the short spelling: "--root" also matches
  // "-root".
  return arg == longName || arg == std::string(longName).substr(1);
}

bool IsHostOption(const std::string& arg) {
  return Is(arg, "--root") || Is(arg, "--window-id") || Is(arg, "--display");
}

// The argument after option i; throws when there is none.
const std::string& ValueOf(const std::vector<std::string>& args, std::size_t& i) {
  if (i + 1 >= args.size()) throw CommandLineError(args[i] + " needs a value");
  // Moving the caller's index makes its loop step over the value. Whatever follows is taken, even
  // if it looks like an option: "--display --help" names a display "--help".
  return args[++i];
}

}  // namespace

// An option given twice keeps its last value, because each assignment replaces the one before.
// Arguments are handled from left to right, so a bad value ahead of a later --help throws before
// the help is seen.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return line;
  const std::string& first = args[0];
  if (first == "--help") {
    line.Mode = RunMode::Help;
    return line;
  }
  if (first == "--version") {
    line.Mode = RunMode::Version;
    return line;
  }
  if (IsXScreenSaverCommand(first)) {
    // These commands refuse company instead of ignoring it, unlike the switches, whose unknown
    // extra arguments end up in Ignored.
    if (args.size() > 1) throw CommandLineError(first + " takes no other arguments");
    line.Mode =
        first == kAddToXScreenSaver ? RunMode::AddToXScreenSaver : RunMode::RemoveFromXScreenSaver;
    return line;
  }
  if (first == kIdle || first == kIdleAutostart) return ParseIdleOptions(args);
  line.Mode = SwitchMode(first);
  // Preview and configuration leave here with the remaining arguments unread, so nothing after
  // "/c" or "/p" can raise an error or a warning.
  if (line.Mode != RunMode::FullScreen) return line;

  // The first argument is the run switch unless it is an option itself.
  std::size_t i = (first.rfind("--", 0) == 0 || IsHostOption(first)) ? 0 : 1;
  // With "/s --root" the loop starts at 1 and skips the switch; with "--root" or "-root" in front
  // it starts at 0, so that the option is not lost as a switch.
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") {
      line.Mode = RunMode::Help;
      return line;
    }
    if (arg == "--version") {
      line.Mode = RunMode::Version;
      return line;
    }
    // As a first argument these commands have been dealt with above, so one found here always
    // follows something else.
    if (IsXScreenSaverCommand(arg)) throw CommandLineError(arg + " takes no other arguments");
    if (arg == kIdle || arg == kIdleAutostart) {
      throw CommandLineError(arg + " comes first, with no switch before it");
    }
    if (Is(arg, "--root")) {
      line.Root = true;
      continue;
    }
    if (Is(arg, "--window-id")) {
      // ValueOf moves i on, but arg stays bound to the option itself, so the message below can
      // still name it.
      const std::string& value = ValueOf(args, i);
      line.WindowId = ParseWindowId(value);
      if (!line.WindowId)
        throw CommandLineError(
            arg + " needs a window id (decimal, or hexadecimal after 0x), not '" + value + "'");
      continue;
    }
    if (Is(arg, "--display")) {
      line.Display = ValueOf(args, i);
      continue;
    }
    if (arg == "--settings") {
      line.StoredSettings = true;
      continue;
    }
    // Each continue inside the inner loop goes on to the next setting, not to the next argument.
    // This flag carries a match out to the outer loop, which otherwise treats the argument as
    // unknown.
    bool known = false;
    for (const Setting& setting : Settings()) {
      const std::string name = setting.Option.Name;
      // A switch setting takes no value and has two spellings: its name stores 1, and the name
      // with its leading "--" replaced by "--no-" stores 0.
      if (setting.Value.Kind == SettingKind::Switch) {
        if (arg == name) {
          line.Overrides[setting] = 1;
        } else if (arg == "--no-" + name.substr(2)) {
          line.Overrides[setting] = 0;
        } else {
          continue;
        }
      } else if (arg == name) {
        line.Overrides[setting] = OptionValue(setting, arg, ValueOf(args, i));
      } else {
        continue;
      }
      known = true;
      break;
    }
    if (known) continue;
    // Only a first argument can be refused: a long option that is none of
    // ours, where a screen-saver control would have put its switch.
    if (i == 0) throw CommandLineError("unknown option '" + arg + "' (try lumora --help)");
    // Kept rather than refused, so that a host passing arguments unknown to Lumora still gets its
    // picture; IgnoredArgumentsWarning turns the list into one message.
    line.Ignored.push_back(arg);
  }
  return line;
}

std::string IgnoredArgumentsWarning(const CommandLine& line) {
  if (line.Ignored.empty()) return {};
  std::string text =
      line.Ignored.size() == 1 ? "ignoring an unknown argument:" : "ignoring unknown arguments:";
  for (const std::string& arg : line.Ignored) text += " '" + arg + "'";
  return text + " (try lumora --help)";
}

// Reads the whole text or gives nothing: a sign, a space or a trailing letter makes it fail.
// "0x1F" gives 1 * 16 + 15 = 31, while a bare "0x" is too short for the prefix, is read as decimal
// and fails at the 'x'.
std::optional<std::uint32_t> ParseWindowId(const std::string& text) {
  std::size_t at = 0;
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    at = 2;
    base = 16;
  }
  if (at >= text.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(c)) {
      digit = static_cast<unsigned>(std::tolower(c) - 'a' + 10);
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Checked after every digit, so value is at most UINT32_MAX before the next multiplication and
    // cannot overflow 64 bits, however long the text is.
    if (value > UINT32_MAX) return std::nullopt;
  }
  // Zero is None in X11 and never names a window.
  if (value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The order of the tests is the priority: an explicit --window-id, then the XSCREENSAVER_WINDOW
// text, then --root. With an id on the command line the variable is not even parsed, so a bad
// value there does no harm. A null or empty variable counts as unset, and no result means Lumora
// opens no host window.
std::optional<HostWindow> HostWindowOf(const CommandLine& line, const char* xscreensaverWindow) {
  if (line.Mode != RunMode::FullScreen) return std::nullopt;
  if (line.WindowId) return HostWindow{false, *line.WindowId};
  if (xscreensaverWindow && *xscreensaverWindow) {
    const std::optional<std::uint32_t> id = ParseWindowId(xscreensaverWindow);
    if (!id) {
      throw CommandLineError(std::string("XSCREENSAVER_WINDOW holds no window id: '") +
                             xscreensaverWindow + "'");
    }
    return HostWindow{false, *id};
  }
  if (line.Root) return HostWindow{true, 0};
  return std::nullopt;
}

// Never throws: a "--display" at the very end has no value and is passed over here, leaving the
// complaint to ParseCommandLine. The last one given wins, as it does there.
std::optional<std::string> DisplayArgument(const std::vector<std::string>& args) {
  std::optional<std::string> display;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (Is(args[i], "--display")) display = args[++i];
  }
  return display;
}

namespace {

// Text in lines of at most 78 characters, each indented by two spaces.
std::string Wrapped(const std::string& text) {
  std::string out;
  // Starts with one space because each word brings another in front of it, which makes the
  // two-space indent.
  std::string line = " ";
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // The second condition holds while the line has no word yet, so a word of more than 76
    // characters gets an overlong line to itself instead of an empty line before it.
    if (line.size() + 1 + word.size() > 78 && line.size() > 1) {
      out += line + "\n";
      line = " ";
    }
    line += " " + word;
    at = end + 1;
  }
  return out + line + "\n";
}

// One line per setting: the option, what it sets and its default. An option
// too long for its column puts the text on a line of its own.
std::string SettingsUsage() {
  constexpr std::size_t kColumn = 27;
  std::string text;
  for (const Setting& setting : Settings()) {
    const SettingOption& option = setting.Option;
    std::string spelled = std::string("  ") + option.Name;
    // An option without an Argument is a switch, so its "--no-" form is shown in place of a value;
    // adding 2 skips the leading dashes.
    if (option.Argument) {
      spelled += std::string(" ") + option.Argument;
    } else {
      spelled += std::string(", --no-") + (option.Name + 2);
    }
    // At 26 characters one space still separates the option from its text; from 27 on the text
    // moves to the next line, indented to the same column.
    spelled += spelled.size() < kColumn ? std::string(kColumn - spelled.size(), ' ')
                                        : "\n" + std::string(kColumn, ' ');
    text +=
        spelled + option.Help + " (default " + ValueText(setting, setting.Value.Default) + ")\n";
  }
  return text;
}

}  // namespace

// The settings and their defaults come from the table, but the switches and host options are
// literal text, which has to be changed together with ParseCommandLine. settingsPath is just
// printed.
std::string UsageText(const std::string& settingsPath) {
  return "Usage: lumora [SWITCH] [OPTION...]\n"
         "\n"
         "Lumora draws star polygons, one edge at a time.\n"
         "\n"
         "Switches (only the second character counts, in either case):\n"
         "  /s, no switch       the screen saver, covering the whole screen\n"
         "  /c                  the configuration window\n"
         "  /p                  preview: ends at once\n"
         "  --help              this text\n"
         "  --version           the version\n"
         "  --add-to-xscreensaver\n"
         "                      add Lumora to XScreenSaver's list in ~/.xscreensaver\n"
         "                      (made from XScreenSaver's defaults when missing)\n"
         "  --remove-from-xscreensaver\n"
         "                      take Lumora out of that list again (before removing\n"
         "                      the package)\n"
         "  --idle MINUTES [--verbose]\n"
         "                      run the screen saver whenever the session has been\n"
         "                      idle for MINUTES (0.5 is 30 s), on GNOME, KDE Plasma,\n"
         "                      sway, Hyprland, labwc and X11; after a run, the next\n"
         "                      waits for input and a new idle time. --verbose names\n"
         "                      the idle source and says what happens. SIGTERM ends\n"
         "                      it and its screen saver. One watch runs per session:\n"
         "                      a second says so and ends with status 0.\n"
         "  --idle-autostart MINUTES|off\n"
         "                      start lumora --idle MINUTES with every session (the\n"
         "                      entry ~/.config/autostart/lumora-idle.desktop); off\n"
         "                      removes it\n"
         "  Only the first argument decides; the options below may follow it, and any\n"
         "  other argument after it is ignored, with a warning.\n"
         "\n"
         "Running inside a screen-saver host's window (XScreenSaver, MATE, Xfce, ...):\n"
         "  --root              draw into the root window\n"
         "  --window-id ID      draw into the window ID (decimal, or hexadecimal after 0x)\n"
         "  -root, -window-id   the same\n"
         "  With XSCREENSAVER_WINDOW set, Lumora draws into that window.\n"
         "  In a host's window Lumora takes no input; the host ends it. By default it\n"
         "  reads no settings file there: it runs on the defaults and the options\n"
         "  below, so that XScreenSaver's settings window shows what runs.\n"
         "  --settings          run on the settings lumora /c saves instead, for hosts\n"
         "                      with no settings window of their own (MATE, Xfce,\n"
         "                      xsecurelock); they are read, never written, and the\n"
         "                      options below still replace them\n"
         "  --display NAME      the X display to use\n"
         "\n"
         "Settings for this run only, never saved (outside a host's window they\n"
         "replace the stored settings):\n" +
         SettingsUsage() + Wrapped("COLOR is " + ColorChoices() + ".") +
         "\n"
         "Settings are stored in " +
         settingsPath +
         "\n"
         "($XDG_CONFIG_HOME/lumora/settings.reg, or ~/.config/lumora/settings.reg).\n"
         "The configuration window (lumora /c) changes and saves them.\n";
}

std::string VersionText() { return std::string("lumora ") + LUMORA_VERSION + "\n"; }

}  // namespace lumora
