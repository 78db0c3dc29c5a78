#pragma once
// A settings file as this process last read it, or as its own last write
// left it (POSIX only). It is read again only when the file on disk is
// another one or changed: a write of another process replaces the inode,
// an edit in place changes its times or size.
#ifndef _WIN32

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "settings/posix_files.h"
#include "settings/reg_document.h"
#include "settings/save_error.h"

namespace lumora {

class FileSnapshot {
 public:
  // Nothing is read until Refresh.
  FileSnapshot(std::string path, std::size_t maxBytes)
      : path_(std::move(path)), maxBytes_(maxBytes) {}

  // Reads the file when it is not the one last read (or nothing was read
  // yet); true when it did.
  bool Refresh();
  // The file as a write of this process left it: read holds its bytes and,
  // when stated, its state on disk after the write (else the next Refresh
  // reads it again).
  void Take(FileRead read, RegDocument doc, bool stated);
  // What the file holds is not known (a write was refused on its way): the
  // next Refresh reads it.
  void Forget() { known_ = false; }

  const std::string& Path() const { return path_; }
  const FileRead& Read() const { return read_; }
  const RegDocument& Document() const { return doc_; }
  // Whether the file holds exactly text now.
  bool Holds(const std::string& text) const {
    return read_.status == FileRead::Status::Ok && read_.bytes == text;
  }
  // What keeps the file as read from being changed: it was not read.
  std::optional<SaveRefusal> Refusal() const;

 private:
  // What tells one version of the file on disk from another.
  struct Identity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    static Identity Of(const struct stat& st);
    static Identity At(const std::string& path);
    bool operator==(const Identity& o) const;
  };

  std::string path_;
  std::size_t maxBytes_;
  bool known_ = false;
  Identity id_;
  FileRead read_;
  RegDocument doc_;
};

}  // namespace lumora

#endif  // _WIN32
