#pragma once
// The file operations of the settings file store and of the other files the
// program writes (POSIX only): a descriptor that closes itself, a bounded
// read that never blocks and takes regular files only, directories made on
// demand, and the one way a file is replaced.
#ifndef _WIN32

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace lumora {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // close() reports write errors of some file systems; keep them.
  int Close();
  // Hands the descriptor over: this no longer closes it.
  int Detach() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// What a file that is not a regular file is, for messages: "a directory",
// "a FIFO", "a character device", ...
std::string FileKindName(mode_t mode);

struct FileRead {
  enum class Status {
    Ok,          // bytes hold the whole file
    Missing,     // nothing at the path (or a link to nothing)
    NotRegular,  // a directory, FIFO, device or socket: not opened, or not read
    TooLarge,    // larger than the bound: not read
    Failed,      // error holds errno
  };
  Status status = Status::Missing;
  std::string bytes;
  struct stat st {};  // the file as it was read (Ok, NotRegular, TooLarge)
  int error = 0;
};

// Reads the file at path (links followed) when it is a regular file of at
// most maxBytes. What is not a regular file is not opened where stat can
// tell, and otherwise opened without blocking and closed unread, so that a
// FIFO or a device never hangs the caller. A file that grows past the bound
// while it is read is too large as well: at most maxBytes + 1 bytes are read.
FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes);

std::string DirName(const std::string& path);
std::string BaseName(const std::string& path);

// mkdir -p, mode 0700 for the directories it makes. Run as root in a
// directory of another user, a directory it makes belongs to that user, as
// the directory it is made in does. False with errno set.
bool MakeDirs(const std::string& dir);

// When the process runs as root and the directory dir belongs to someone
// else, gives the file of fd that directory's owner and group: what root
// makes in a user's directory stays usable by that user. Errors are ignored
// (the file is then root's, as it would be anyway).
void AdoptOwnerOfDirectory(int fd, const std::string& dir);

bool WriteAll(int fd, const std::string& bytes);

// The user's home folder: $HOME, else this user's entry in the password
// database; empty when neither names one.
std::string HomeDirectory();

// The file path names: path itself, or, for a symbolic link, the file the
// link leads to (replacing that file keeps the link). False with errno set
// when the link cannot be followed.
bool FileBehind(const std::string& path, std::string& file);

// The start of the names of target's temporary files: /d/.NAME. for
// /d/NAME, followed by six letters or digits.
std::string TemporaryPrefix(const std::string& target);

// Why ReplaceWhole did not replace the file.
struct ReplaceFailure {
  int error = 0;              // errno of the step that failed
  bool ownerNotKept = false;  // the old file's owner and group could not be kept
};

// Replaces the file at target (a link there is replaced, not followed: see
// FileBehind) with bytes, in one step: a temporary file beside it, unnamed
// until the end where the file system allows it (else a TemporaryPrefix
// name), written, flushed to the disk and renamed over target; the folder is
// flushed after. A reader sees the old file or the new one, never a part; a
// failure leaves the old one, and no temporary file.
//
// kept is the file being replaced as it was read (links followed): its
// owner, group and mode go to the new file. Where the owner or group cannot
// be kept (a user other than root replacing another user's file), nothing is
// replaced; nor is the file kept describes, still at target, when this
// process may not write it (its owner made it read-only), though the rename
// would pass. Without kept,
// the new file gets newMode and, made by root in another user's folder, that
// user as its owner.
std::optional<ReplaceFailure> ReplaceWhole(const std::string& target, const std::string& bytes,
                                           const struct stat* kept, mode_t newMode);

// Removes the temporary files of the file path names (links followed: they
// lie beside the file a link leads to) that a process killed before its
// rename left: this user's, regular files, untouched for longer than age.
// Only for a regular file or none, and only while no writer of the file can
// be on its way (under its lock): a writer's own temporary file must not go
// from under it.
void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age);

}  // namespace lumora

#endif  // _WIN32
