#pragma once
// Lumora's entry in XScreenSaver's list of display modes: the "programs"
// resource of ~/.xscreensaver. Text in, text out; reading and writing the
// file is the caller's business.
//
// The list is one X resource value spread over lines that end in a
// backslash; its entries are separated by "\n" escapes, one a line (each line
// below ends where the quotes close):
//
//   "programs:                                                   \"
//   "                maze --root                             \n\"
//   "- GL:           superquadrics --root                    \n\"
//
// An entry is [-] [VISUAL:] ["Name"] COMMAND, where "-" switches it off.
// XScreenSaver's own file ends the list with an empty line after the last
// continuation; its app-defaults file ends it with a last "\n" and no
// continuation.
#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"

namespace lumora {

// The command XScreenSaver runs for Lumora.
extern const char kXScreenSaverCommand[];

struct XScreenSaverList {
  std::string Text;           // the whole file, with Lumora in its list
  bool Changed = false;       // Text differs from the file given (a new file always does)
  std::int32_t Position = 0;  // Lumora's place in the list, counted from 1 over every
                              // entry, as xscreensaver-command -select counts
  bool Disabled = false;      // Lumora's entry is there but switched off
};

// The list has to come from XScreenSaver's app-defaults file, and there is
// none: XScreenSaver is not installed.
class NoXScreenSaverDefaults : public Error {
 public:
  NoXScreenSaverDefaults() : Error("XScreenSaver's defaults were not found") {}
};

// userFile: the contents of ~/.xscreensaver, nullopt when there is none;
// appDefaults: XScreenSaver's app-defaults file, nullopt when it was not found.
//
// A list that already runs a program named lumora (by any path, with any
// options, switched on or off) is left as it is. Otherwise Lumora's entry is
// added after the last one, so that no other entry changes its place; every
// line of the file is kept byte for byte, except that a last line with no
// continuation gets one to lead on to the new entry. A file without a list of
// its own (XScreenSaver then uses the app-defaults' list) gets the
// app-defaults' list with Lumora at its end; no file at all gives a new file
// holding only that list, every other setting keeping its default.
//
// Throws NoXScreenSaverDefaults when the list has to come from the
// app-defaults and there are none, Error when they hold no list.
XScreenSaverList AddLumoraToXScreenSaverList(const std::optional<std::string>& userFile,
                                             const std::optional<std::string>& appDefaults);

// What taking Lumora out of the list gives.
struct XScreenSaverRemoval {
  std::string Text;      // the whole file, without Lumora in its list
  bool Changed = false;  // Lumora was in the list
  // The file's mode was "one" with Lumora's entry selected: the user has to
  // choose another screen saver.
  bool WasTheOneSelected = false;
};

// userFile: the contents of ~/.xscreensaver.
//
// Every entry of the list (the file's last "programs" resource) that runs a
// program named lumora is taken out, and every other byte of the file is
// kept: an entry alone on its line goes with its line (and the continuation
// that led on to it, when it was the list's last line), one that shares a
// line with others goes alone. So the file Lumora was added to comes back
// byte for byte (only a last line that had no line end keeps the one it was
// given, and a list that ran on into the end of the file ends instead). The
// "selected" setting counts entries from 0; where it
// selected an entry after Lumora's, it is moved back with that entry.
XScreenSaverRemoval RemoveLumoraFromXScreenSaverList(const std::string& userFile);

}  // namespace lumora
