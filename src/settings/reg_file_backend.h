#pragma once
// The registry of the current user kept in a text file, for systems without
// a registry of their own (POSIX only; Windows uses its real registry).
#ifndef _WIN32

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "settings/registry.h"

namespace lumora {

// $XDG_CONFIG_HOME/lumora/settings.reg, or $HOME/.config/lumora/settings.reg
// when XDG_CONFIG_HOME is unset, empty or not an absolute path.
std::string SettingsPathFor(const char* xdgConfigHome, const char* home);
// The same for this process's environment (the password database stands in
// for an unset HOME).
std::string DefaultSettingsPath();

struct RegFileOptions {
  // How long a write waits for another process's lock before it puts its
  // values off (see below).
  std::chrono::milliseconds lockWait{2000};
  // Files larger than this are neither read nor replaced.
  std::size_t maxBytes = std::size_t{1} << 20;
  // Whether the writes go to disk on a thread of the store's own, so that
  // the caller never waits for the disk or the lock (the program's choice);
  // otherwise on the caller's thread, within Flush.
  bool background = false;
  // How long the close waits, in all, for the write on its way and its own
  // last write (the lock included).
  std::chrono::milliseconds closingLockWait{250};
};

class RegFile;

// HKEY_CURRENT_USER as a registry export file that regedit imports unchanged:
// the header line, a [HKEY_CURRENT_USER\...] section per key, and values
// such as "name"=dword:0000014d. Everything else in the file (comments, other
// keys, values of other types, lines that cannot be read) is kept where it
// is.
//
// Reads see the file as it is now, with this process's saves not yet on
// disk: it is read again whenever it changed on disk. Nothing is read but a
// regular file of at most maxBytes; nothing is opened in a way that can
// block, so a FIFO or a device in the file's place never hangs the program.
// A file that is not read (too large, not a regular file, unreadable) leaves
// every value missing and is never replaced: every save that would change it
// is refused.
//
// Writes come in bursts (the values one event handler saves), and each is a
// save by the rule of KeepsStoredValue. A save is kept in memory; one that
// would change the file is refused at once when the file cannot be written
// whatever happens (not read, too large to grow, a lock that is no regular
// file). Flush ends the burst: the saves go to disk in one write, which takes
// an exclusive lock (flock on PATH.lock, beside the name the user gave, a
// regular file and nothing else), reads the file afresh, decides each save
// again against it, and replaces the file through ReplaceWhole (a temporary
// file, fsync, rename; owner, group and mode kept). A burst that leaves the
// file's text as it is touches nothing: no lock, no temporary file (so a
// full disk or a read-only directory refuses only real changes). So
// concurrent writers never lose each other's values, a refused write leaves
// the file untouched, and a process killed before the write loses that burst
// only.
//
// Where the saves stand is one state (SaveQueue): gathering, on their way,
// locked out by another program, refused, or on disk. In the background,
// one write is on its way at a time (BackgroundWriter): the saves of the
// bursts that come meanwhile are gathered, and go together, latest values
// last, when it is done. A write's end (and a refusal) is taken in, and
// reported, at a later Flush.
//
// A refused write keeps its saves: they are written with the next save's
// burst (or when the store closes), each still with the value it was made
// against, so that neither this process's changes nor another's are lost.
// Saves made while it was on its way go at the next flush.
//
// The lock is waited for at most lockWait. When another process holds it
// longer, the saves stay in memory (reads see them) and are tried again at
// each later flush; in the background the caller never waits for it.
//
// The store closes when the backend goes, or when the process ends by exit()
// first (a toolkit that ends the program when its display goes): the saves
// not on disk get a last write, the write on its way and it together waiting
// at most closingLockWait; what that cannot write is named on the warnings
// stream ("lumora: not saved: int = 500").
//
// Temporary files left by a killed process are removed when the store is
// opened, once they are a minute old.
//
// The directory is made (mode 0700) on the first change; a new file gets CRLF
// line endings and mode 0600, an existing one keeps its line endings,
// encoding (UTF-8, UTF-8 with BOM or the UTF-16 LE that regedit exports),
// owner, group and mode; where the owner or group cannot be kept (a user
// other than root saving another user's file), the file is not replaced. Run
// as root in another user's directory, what is made there belongs to that
// user. A symbolic link is followed, and the file it points to is replaced.
// One backend per file in a process: two would wait for each other's lock.
//
// Lines that cannot be read are reported as "file:line: what", each printed
// once to the warnings stream when the file is loaded and kept in Warnings().
// What is wrong with the store as a whole is a full sentence naming the file,
// printed once and kept in Problems(). A refused write prints its cause, one
// line per refusal: "lumora: cannot save settings to PATH: No space left on
// device", and throws SaveError, which carries the cause as a SaveRefusal.
class RegFileBackend : public RegistryBackend {
 public:
  // Warnings go to standard error.
  explicit RegFileBackend(std::string path);
  RegFileBackend(std::string path, std::ostream& warnings, RegFileOptions options = {});
  ~RegFileBackend() override;

  // Opening with create never fails for want of the file: the key's section
  // is written with its first value.
  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create) override;

  // What was not understood in the file as it is now.
  std::vector<std::string> Warnings();
  // What is wrong with the file or its lock as they are now.
  std::vector<std::string> Problems();
  // Ends the pending burst of writes (see above); its keys' Flush does the same.
  void Flush();
  // Waits at most wait for the write on its way (see RegistryKey::Wait).
  void Wait(std::chrono::milliseconds wait);
  // How many bursts this backend has put on disk.
  unsigned long Flushes() const;
  const std::string& path() const;

 private:
  std::shared_ptr<RegFile> file_;
};

}  // namespace lumora

#endif  // _WIN32
