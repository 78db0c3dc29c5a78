/*
 * Caches a settings file with its parsed document and a stat identity. Refresh reads and parses
 * again only when the path's current identity differs. Take stores the outcome of a write instead,
 * and Refusal judges whichever came last.
 */
#include "settings/file_snapshot.h"

#ifndef _WIN32

#include <utility>

#include "settings/reg_file_write.h"

namespace lumora {

FileSnapshot::Identity FileSnapshot::Identity::Of(const struct stat& st) {
  Identity id;
  id.exists = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtime = st.st_mtim;
  id.ctime = st.st_ctim;
  return id;
}

FileSnapshot::Identity FileSnapshot::Identity::At(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? Of(st) : Identity{};
}

bool FileSnapshot::Identity::operator==(const Identity& o) const {
  return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
         mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
         ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
}

bool FileSnapshot::Refresh() {
  // A path that stat cannot reach gives the empty identity, so a file still missing is not read
  // again.
  if (known_ && Identity::At(path_) == id_) return false;
  read_ = ReadRegularFile(path_, maxBytes_);
  doc_ =
      read_.status == FileRead::Status::Ok ? RegDocument::Parse(read_.bytes, path_) : RegDocument();
  switch (read_.status) {
    case FileRead::Status::Ok:
    case FileRead::Status::NotRegular:
    case FileRead::Status::TooLarge:
      // ReadRegularFile takes this stat before it reads the bytes, so a change made during the
      // read can still show as a difference next time.
      id_ = Identity::Of(read_.st);
      break;
    case FileRead::Status::Missing:
    case FileRead::Status::Failed:
      // While stat succeeds, the empty identity never matches, so a file that failed to read is
      // tried again.
      id_ = Identity{};
      break;
  }
  known_ = true;
  return true;
}

void FileSnapshot::Take(FileRead read, RegDocument doc, bool stated) {
  read_ = std::move(read);
  doc_ = std::move(doc);
  id_ = stated ? Identity::Of(read_.st) : Identity{};
  known_ = stated;
}

std::optional<SaveRefusal> FileSnapshot::Refusal() const {
  return RefusalOfRead(read_, path_, maxBytes_);
}

}  // namespace lumora

#endif  // _WIN32
