#pragma once
// The XDG autostart entry that starts lumora --idle with the session (GNOME,
// KDE Plasma, Xfce, MATE, LXQt and labwc's xdg-autostart read these). Text
// and places only; writing the file is the caller's business. The file's
// name and text never contain "swayidle": Raspberry Pi OS's raspi-config
// deletes every line that does from the files it edits.
#include <string>

#include "base/error.h"

namespace lumora {

extern const char kIdleAutostartFileName[];  // lumora-idle.desktop

// $XDG_CONFIG_HOME/autostart/lumora-idle.desktop, or
// $HOME/.config/autostart/lumora-idle.desktop when XDG_CONFIG_HOME is unset,
// empty or not an absolute path.
std::string IdleAutostartPathFor(const char* xdgConfigHome, const std::string& home);

// The entry that runs program (an absolute path) with --idle minutes (text
// ParseIdleMinutes accepts). Throws Error for a path a desktop entry cannot
// hold (a line break or another control character, bytes that are no UTF-8).
std::string IdleAutostartEntry(const std::string& program, const std::string& minutes);

// One argument of a desktop entry's Exec line, quoted: inside double quotes,
// with '"', '`', '$' and '\' escaped, then '\' doubled and '%' written '%%'
// for the value as a whole.
std::string QuotedExecArgument(const std::string& argument);

}  // namespace lumora
