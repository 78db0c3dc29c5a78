#pragma once
// lumora --add-to-xscreensaver: puts Lumora into the user's list of display
// modes in ~/.xscreensaver, and says how to choose it.
#include <ostream>

namespace lumora {

// Reads ~/.xscreensaver ($HOME's) and XScreenSaver's app-defaults file,
// replaces ~/.xscreensaver in one step when Lumora is not in its list yet
// (keeping the previous file as ~/.xscreensaver.bak), and tells out what was
// done and how to choose Lumora. A ~/.xscreensaver that is a symbolic link
// stays one: the file it points to is replaced. The new file and the backup
// keep the owner, group and mode of the user's file (so that root, run with
// the user's HOME, leaves them the user's); one whose owner cannot be kept is
// not replaced. Returns the exit status; throws Error when a file cannot be
// read or written.
int AddToXScreenSaver(std::ostream& out);

}  // namespace lumora
