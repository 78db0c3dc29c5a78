#pragma once
// The registry of the current user kept in a text file, for systems without
// a registry of their own (POSIX only; Windows uses its real registry).
#ifndef _WIN32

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

class RegFile;

// HKEY_CURRENT_USER as a registry export file that regedit imports unchanged:
// the header line, a [HKEY_CURRENT_USER\...] section per key, and values
// such as "name"=dword:0000014d. Everything else in the file (comments, other
// keys, values of other types, lines that cannot be read) is kept where it
// is.
//
// Reads see the file as it is now: it is read again whenever it changed on
// disk. Writes come in bursts (the values one event handler saves): the
// first write of a burst takes an exclusive lock (flock on PATH.lock next to
// the file) and reads the file afresh; every write of the burst changes its
// value and writes the whole new text into a temporary file in the same
// directory at once, so that a full disk or a missing permission refuses
// that very write. Flush ends the burst: fsync, rename over the file, unlock.
// So concurrent writers never lose each other's values, a refused write
// leaves the file untouched, and a process killed before the flush loses
// that burst only. The temporary file has no name until the flush where the
// file system allows it (O_TMPFILE); temporary files left by a killed process
// are removed when the store is opened, once they are a minute old.
//
// The directory is made (mode 0700) on the first write; a new file gets CRLF
// line endings and mode 0600, an existing one keeps its line endings,
// encoding (UTF-8, UTF-8 with BOM or the UTF-16 LE that regedit exports) and
// mode. A symbolic link is followed, and the file it points to is replaced.
// One backend per file in a process: two would wait for each other's lock.
//
// Lines that cannot be read are reported as "file:line: what", each printed
// once to the warnings stream when the file is loaded and kept in Warnings().
// A refused write prints its cause there too:
// "lumora: cannot save settings to PATH: No space left on device".
// The destructor flushes a pending burst.
class RegFileBackend : public RegistryBackend {
 public:
  // Warnings go to standard error.
  explicit RegFileBackend(std::string path);
  RegFileBackend(std::string path, std::ostream& warnings);
  ~RegFileBackend() override;

  // Opening with create never fails for want of the file: the key's section
  // is written with its first value.
  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create) override;

  // What was not understood in the file as it is now.
  std::vector<std::string> Warnings();
  // Ends the pending burst of writes (see above); its keys' Flush does the same.
  void Flush();
  // How many bursts this backend has put on disk.
  unsigned long Flushes() const;
  const std::string& path() const;

 private:
  std::shared_ptr<RegFile> file_;
};

}  // namespace lumora

#endif  // _WIN32
