#pragma once
// lumora --add-to-xscreensaver and --remove-from-xscreensaver: put Lumora
// into the user's list of display modes in ~/.xscreensaver and say how to
// choose it, or take it out again.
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

// Takes Lumora's entries out of the list in ~/.xscreensaver, every other
// byte kept, by the same one-step replacement with the same backup, owner,
// group and mode; says so, and what to choose instead when Lumora was the
// one screen saver selected. A missing file, or a list without Lumora,
// changes nothing. Returns the exit status; throws Error when a file cannot
// be read or written.
int RemoveFromXScreenSaver(std::ostream& out);

}  // namespace lumora
