#include "app/command_line.h"

#include <cctype>
#include <climits>

#ifndef LUMORA_VERSION
#define LUMORA_VERSION "1.0"
#endif

namespace lumora {

bool SettingsOverrides::Empty() const {
  return !Points && !EndPoints && !LineDelay && !FigureDelay && !RandomColors && !PingPong &&
         !OnlyEven && !ShowPoints && !Clock && !Frame;
}

namespace {

const char kAddToXScreenSaver[] = "--add-to-xscreensaver";

char SecondUpper(const std::string& arg) {
  return arg.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])))
                        : '\0';
}

// Digits only, within [low, INT32_MAX].
std::optional<std::int32_t> ParseCount(const std::string& text, std::int32_t low) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

struct NumberOption {
  const char* name;
  std::int32_t low;
  const char* what;
  std::optional<std::int32_t> SettingsOverrides::*field;
};

const NumberOption kNumberOptions[] = {
    {"--points", 1, "a number of points", &SettingsOverrides::Points},
    {"--end-points", 1, "a number of points", &SettingsOverrides::EndPoints},
    {"--line-delay", 0, "a delay in milliseconds", &SettingsOverrides::LineDelay},
    {"--figure-delay", 0, "a delay in milliseconds", &SettingsOverrides::FigureDelay},
};

struct SwitchOption {
  const char* name;  // "--name" turns it on, "--no-name" off
  std::optional<bool> SettingsOverrides::*field;
};

const SwitchOption kSwitchOptions[] = {
    {"--random-colors", &SettingsOverrides::RandomColors},
    {"--ping-pong", &SettingsOverrides::PingPong},
    {"--only-even", &SettingsOverrides::OnlyEven},
    {"--show-points", &SettingsOverrides::ShowPoints},
    {"--clock", &SettingsOverrides::Clock},
    {"--frame", &SettingsOverrides::Frame},
};

// The single-dash spellings screen-saver hosts use, and their long forms.
bool Is(const std::string& arg, const char* longName) {
  return arg == longName || arg == std::string(longName).substr(1);
}

bool IsHostOption(const std::string& arg) {
  return Is(arg, "--root") || Is(arg, "--window-id") || Is(arg, "--display");
}

// The argument after option i; throws when there is none.
const std::string& ValueOf(const std::vector<std::string>& args, std::size_t& i) {
  if (i + 1 >= args.size()) throw CommandLineError(args[i] + " needs a value");
  return args[++i];
}

}  // namespace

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
  if (first == kAddToXScreenSaver) {
    if (args.size() > 1) {
      throw CommandLineError(std::string(kAddToXScreenSaver) + " takes no other arguments");
    }
    line.Mode = RunMode::AddToXScreenSaver;
    return line;
  }
  if (SecondUpper(first) == 'P') {
    line.Mode = RunMode::Preview;
    return line;
  }
  if (SecondUpper(first) == 'C') {
    line.Mode = RunMode::Configure;
    return line;
  }

  // The first argument is the run switch unless it is an option itself.
  std::size_t i = (first.rfind("--", 0) == 0 || IsHostOption(first)) ? 0 : 1;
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
    if (arg == kAddToXScreenSaver) {
      throw CommandLineError(std::string(kAddToXScreenSaver) + " takes no other arguments");
    }
    if (Is(arg, "--root")) {
      line.Root = true;
      continue;
    }
    if (Is(arg, "--window-id")) {
      const std::string& value = ValueOf(args, i);
      line.WindowId = ParseWindowId(value);
      if (!line.WindowId)
        throw CommandLineError(arg + " needs a window id (decimal, or hexadecimal after 0x), not '" +
                               value + "'");
      continue;
    }
    if (Is(arg, "--display")) {
      line.Display = ValueOf(args, i);
      continue;
    }
    bool known = false;
    for (const NumberOption& option : kNumberOptions) {
      if (arg != option.name) continue;
      const std::string& value = ValueOf(args, i);
      const std::optional<std::int32_t> number = ParseCount(value, option.low);
      if (!number) {
        throw CommandLineError(arg + " needs " + option.what + " from " +
                               std::to_string(option.low) + " to 2147483647, not '" + value + "'");
      }
      line.Overrides.*option.field = number;
      known = true;
      break;
    }
    for (const SwitchOption& option : kSwitchOptions) {
      if (known) break;
      const std::string name = option.name;
      if (arg == name) {
        line.Overrides.*option.field = true;
        known = true;
      } else if (arg == "--no-" + name.substr(2)) {
        line.Overrides.*option.field = false;
        known = true;
      }
    }
    if (!known) throw CommandLineError("unknown option '" + arg + "' (try lumora --help)");
  }
  return line;
}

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
    if (value > UINT32_MAX) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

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

std::optional<std::string> DisplayArgument(const std::vector<std::string>& args) {
  std::optional<std::string> display;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (Is(args[i], "--display")) display = args[++i];
  }
  return display;
}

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
         "\n"
         "Running inside a screen-saver host's window (XScreenSaver):\n"
         "  --root              draw into the root window\n"
         "  --window-id ID      draw into the window ID (decimal, or hexadecimal after 0x)\n"
         "  -root, -window-id   the same\n"
         "  With XSCREENSAVER_WINDOW set, Lumora draws into that window.\n"
         "  In a host's window Lumora takes no input; the host ends it.\n"
         "  --display NAME      the X display to use\n"
         "\n"
         "Settings for this run only (never saved):\n"
         "  --points N          start number of points\n"
         "  --end-points N      end number of points (ping-pong mode)\n"
         "  --line-delay MS     delay between drawing lines\n"
         "  --figure-delay MS   delay between drawing new figures\n"
         "  --random-colors, --no-random-colors\n"
         "  --ping-pong, --no-ping-pong\n"
         "  --only-even, --no-only-even\n"
         "  --show-points, --no-show-points   display the number of points\n"
         "  --clock, --no-clock               display the time\n"
         "  --frame, --no-frame               draw a frame around the texts\n"
         "\n"
         "Settings are stored in " +
         settingsPath +
         "\n"
         "($XDG_CONFIG_HOME/lumora/settings.reg, or ~/.config/lumora/settings.reg).\n"
         "The configuration window (lumora /c) changes and saves them.\n";
}

std::string VersionText() { return std::string("lumora ") + LUMORA_VERSION + "\n"; }

}  // namespace lumora
