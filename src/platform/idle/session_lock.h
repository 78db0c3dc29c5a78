#pragma once
// The lock that keeps one idle watch per session: a file named after the
// session's display in the user's runtime directory, held with flock. The
// kernel lets a flock go when its holder ends, however it ends, so a killed
// watch never leaves a lock that blocks the next. The file itself stays: a
// lock file that is removed can be held by two processes at once.
#include <sys/types.h>

#include <string>

namespace lumora {

class SessionLock {
 public:
  enum class Outcome {
    Taken,   // this process holds it until it ends
    Busy,    // another watch holds it
    Failed,  // no lock could be made (Why says why): no guard
  };

  SessionLock() = default;
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;
  ~SessionLock();

  // Tries once, never waits. The folder is $XDG_RUNTIME_DIR, else a folder
  // of this user's own in $TMPDIR (or /tmp), made private and checked to be.
  Outcome Take(const std::string& lockName);

  const std::string& Path() const { return path_; }
  // For Busy: the holder's process as it wrote it in the file; 0 when it
  // has not yet.
  pid_t Holder() const { return holder_; }
  const std::string& Why() const { return why_; }

 private:
  std::string Folder();

  int fd_ = -1;
  std::string path_;
  pid_t holder_ = 0;
  std::string why_;
};

}  // namespace lumora
