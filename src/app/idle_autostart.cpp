/*
 * Builds the location and the text of the autostart entry. IdleAutostartEntry checks the program
 * path and the minutes before it composes anything, then has QuotedExecArgument prepare the path
 * for the Exec line.
 */
#include "app/idle_autostart.h"

#include <chrono>
#include <optional>

#include "base/utf16.h"
#include "idle/idle_minutes.h"

namespace lumora {

const char kIdleAutostartFileName[] = "lumora-idle.desktop";

std::string IdleAutostartPathFor(const char* xdgConfigHome, const std::string& home) {
  // An empty value needs no test of its own: its first character is the terminator, not '/'.
  const std::string config =
      xdgConfigHome && xdgConfigHome[0] == '/' ? std::string(xdgConfigHome) : home + "/.config";
  return config + "/autostart/" + kIdleAutostartFileName;
}

std::string QuotedExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // The value's own escapes come on top of the quoting.
  std::string value;
  // A second pass, since it must also double the backslashes the first one added: a$b becomes
  // "a\$b", then "a\\$b", and one backslash ends up as four.
  for (const char c : quoted) {
    if (c == '\\') {
      value += "\\\\";
    } else if (c == '%') {
      value += "%%";
    } else {
      value += c;
    }
  }
  return value;
}

std::string IdleAutostartEntry(const std::string& program, const std::string& minutes) {
  for (const char c : program) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
    // characters.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      throw Error(
          "the path of lumora has a control character, which an autostart entry cannot "
          "hold: " +
          program);
    }
  }
  if (Utf16ToUtf8(Utf8ToUtf16(program)) != program) {
    throw Error("the path of lumora is not UTF-8, which an autostart entry needs: " + program);
  }
  // The minutes go into Exec unquoted and as given; the parsed time only words the Comment line.
  const std::optional<std::chrono::milliseconds> time = ParseIdleMinutes(minutes);
  if (!time) throw Error("no idle time in minutes: '" + minutes + "'");
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Lumora when idle\n"
         "Comment=Starts the Lumora screen saver when the session has been idle for " +
         IdleTimeText(*time) +
         "\n"
         "Exec=" +
         QuotedExecArgument(program) + " --idle " + minutes +
         "\n"
         "Icon=lumora\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace lumora
