#include "settings/reg_file_backend.h"

#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "settings/file_lock.h"
#include "settings/pending_writes.h"
#include "settings/posix_files.h"
#include "settings/reg_document.h"

namespace lumora {
namespace {

// What identifies one version of the file on disk: a write replaces the
// inode, an edit in place changes the times or the size.
struct FileId {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};

  static FileId Of(const struct stat& st) {
    FileId id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return id;
  }
  static FileId At(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? Of(st) : FileId{};
  }
  bool operator==(const FileId& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

std::string ErrnoText(int err) { return std::strerror(err); }

// "1 MiB", "64 KiB" or "1000 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes != 0 && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Temporary files of the settings file /d/settings.reg are
// /d/.settings.reg.XXXXXX, X being a letter or a digit (mkstemp's pattern).
bool IsTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::int32_t ToSigned(std::uint32_t v) {
  // Two's complement without relying on the conversion of out-of-range values.
  return v <= static_cast<std::uint32_t>(INT32_MAX) ? static_cast<std::int32_t>(v)
                                                    : -static_cast<std::int32_t>(~v) - 1;
}

// Why a save is refused: a short text for the line on the warnings stream
// and the sentence the caller gets, each the same every time for one cause.
struct Cause {
  std::string brief;
  std::string sentence;
};

Cause ErrnoCause(const std::string& path, int err) {
  return {ErrnoText(err), "The settings cannot be saved to " + path + ": " + ErrnoText(err) + "."};
}

// What keeps a file that was read this way from being changed, if anything.
std::optional<Cause> ReadCause(const FileRead& read, const std::string& path,
                               std::size_t maxBytes) {
  const std::string file = "The settings file " + path;
  switch (read.status) {
    case FileRead::Status::Ok:
    case FileRead::Status::Missing:
      return std::nullopt;
    case FileRead::Status::TooLarge: {
      const std::string size = SizeText(maxBytes);
      return Cause{"it is too large (over " + size + ")",
                   file + " is too large (over " + size + "): it is not read and not changed."};
    }
    case FileRead::Status::NotRegular: {
      const std::string kind = FileKindName(read.st.st_mode);
      return Cause{"not a regular file but " + kind, file + " is not a regular file but " + kind +
                                                         ": it is not read and not changed."};
    }
    case FileRead::Status::Failed: {
      const std::string error = ErrnoText(read.error);
      return Cause{"it cannot be read (" + error + ")",
                   file + " cannot be read (" + error + "): it is not changed."};
    }
  }
  return std::nullopt;
}

std::string LockSentence(const std::string& lockPath, const std::string& kind) {
  return "The lock file " + lockPath + " is not a regular file but " + kind +
         ": the settings are not saved.";
}

Cause LockCause(const std::string& lockPath, const std::string& kind) {
  return {"the lock file is not a regular file but " + kind, LockSentence(lockPath, kind)};
}

Cause GrowthCause(const std::string& path, std::size_t maxBytes) {
  const std::string size = SizeText(maxBytes);
  return {"it would grow over " + size,
          "The settings cannot be saved to " + path + ": it would grow over " + size + "."};
}

// The saves of one write, on their way to disk.
struct Job {
  PendingWrites writes;
  std::string value;  // the value named when they are refused
  std::chrono::milliseconds lockWait{0};
};

// How one write ended.
struct Written {
  enum class Outcome { Written, Unchanged, Busy, Refused };
  Outcome outcome = Outcome::Refused;
  Cause cause;          // Refused
  FileRead read;        // Written, Unchanged: the file as it is now
  RegDocument doc;      // and its document
  bool stated = false;  // read.st is the file's state after the write
};

// One write of the saves: under the lock, against the file as it is then.
// Runs on the store's thread or the caller's; touches nothing else.
Written WriteOut(const std::string& path, const std::string& lockPath,
                 const RegFileOptions& options, const Job& job,
                 const std::function<bool()>& keepWaiting) {
  Written w;
  auto refused = [&w](Cause cause) {
    w.outcome = Written::Outcome::Refused;
    w.cause = std::move(cause);
    return std::move(w);
  };
  if (!MakeDirs(DirName(path))) return refused(ErrnoCause(path, errno));
  FileLock lock;
  const FileLock::Result taken = lock.Take(lockPath, job.lockWait, keepWaiting);
  switch (taken.outcome) {
    case FileLock::Outcome::Held:
      break;
    case FileLock::Outcome::Busy:
      w.outcome = Written::Outcome::Busy;
      return w;
    case FileLock::Outcome::NotAFile:
      return refused(LockCause(lockPath, taken.kind));
    case FileLock::Outcome::Failed:
      return refused(ErrnoCause(path, taken.error));
  }
  // The file as the last writer left it; the saves decide again against it.
  w.read = ReadRegularFile(path, options.maxBytes);
  if (const std::optional<Cause> cause = ReadCause(w.read, path, options.maxBytes)) {
    return refused(*cause);
  }
  if (w.read.status == FileRead::Status::Ok) w.doc = RegDocument::Parse(w.read.bytes, path);
  job.writes.ApplyTo(w.doc);
  std::string text = w.doc.Serialize();
  if (w.read.status == FileRead::Status::Ok && text == w.read.bytes) {
    w.outcome = Written::Outcome::Unchanged;
    w.stated = true;
    return w;
  }
  if (text.size() > options.maxBytes) return refused(GrowthCause(path, options.maxBytes));
  std::string target;
  if (!FileBehind(path, target)) return refused(ErrnoCause(path, errno));
  const bool existed = w.read.status == FileRead::Status::Ok;
  if (const std::optional<ReplaceFailure> failure =
          ReplaceWhole(target, text, existed ? &w.read.st : nullptr, 0600)) {
    const std::string error = ErrnoText(failure->error);
    if (failure->ownerNotKept) {
      return refused({"its owner and group cannot be kept (" + error + ")",
                      "The settings cannot be saved to " + path +
                          ": its owner and group cannot be kept (" + error + ")."});
    }
    return refused(ErrnoCause(path, failure->error));
  }
  w.outcome = Written::Outcome::Written;
  w.read.bytes = std::move(text);
  w.read.status = FileRead::Status::Ok;
  w.stated = ::stat(path.c_str(), &w.read.st) == 0;
  return w;
}

}  // namespace

std::string SettingsPathFor(const char* xdgConfigHome, const char* home) {
  // Relative values of XDG_CONFIG_HOME are to be ignored.
  if (xdgConfigHome && xdgConfigHome[0] == '/')
    return std::string(xdgConfigHome) + "/lumora/settings.reg";
  return std::string(home ? home : "") + "/.config/lumora/settings.reg";
}

std::string DefaultSettingsPath() {
  return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), HomeDirectory().c_str());
}

// The file as last read and this process's saves not yet on disk, shared by
// the backend and its keys; and, in the background, the thread that writes.
class RegFile {
 public:
  RegFile(std::string path, std::ostream& warnings, RegFileOptions options)
      : path_(std::move(path)), lockPath_(path_ + ".lock"), out_(warnings), options_(options) {}
  ~RegFile();

  const std::string& path() const { return path_; }

  // The document as the file is now, with this process's saves not on disk.
  const RegDocument& Document() {
    Refresh();
    return doc_;
  }
  std::vector<std::string> Warnings() {
    Refresh();
    return fileDoc_.Warnings();
  }
  std::vector<std::string> Problems();

  // What a key does when it is opened: reports what is wrong and tidies up.
  void Opened();
  void Save(const SettingWrite& write);
  void Flush();
  bool Settled() const { return !inFlight_ && pending_.empty(); }
  bool Working() const { return inFlight_ || (!pending_.empty() && !held_); }
  void Wait(std::chrono::milliseconds wait);
  unsigned long flushes() const { return flushes_; }

 private:
  using Failure = std::optional<std::pair<Cause, std::string>>;

  void Refresh();
  void Load();
  void Rebuild();
  void Report();
  void Print(const std::string& line);
  void PrintRefusal(const Cause& cause) const {
    out_ << "lumora: cannot save settings to " << path_ << ": " << cause.brief << '\n'
         << std::flush;
  }
  [[noreturn]] void Refuse(const Cause& cause) const {
    PrintRefusal(cause);
    throw RegistryWriteError(cause.sentence);
  }
  // Hands the pending saves to a write: the store's thread, or here (now:
  // here, whatever the mode, as when the store closes).
  void Start(Failure& failure, bool now);
  // Takes in the end of the write on its way, when it has ended.
  void TakeIn(Failure& failure);
  void Finish(Written written, Failure& failure);
  void WriterLoop();
  bool KeepWaiting();
  void RemoveStaleTemporaries();

  const std::string path_;
  const std::string lockPath_;
  std::ostream& out_;
  const RegFileOptions options_;

  // The file as last read.
  bool loaded_ = false;
  FileId id_;
  FileRead read_;  // its bytes when it was read whole
  RegDocument fileDoc_;

  // The saves not on disk: those of the write on its way, then those made
  // since. doc_ is fileDoc_ with both applied: what reads see.
  std::optional<Job> inFlight_;
  PendingWrites pending_;
  RegDocument doc_;
  bool held_ = false;  // pending_ holds a refused write's saves and nothing newer
  bool busy_ = false;  // the last write found the lock held
  bool busyNoted_ = false;
  bool closing_ = false;                           // the store closes: its last write
  std::chrono::steady_clock::time_point closeBy_;  // and the end of its wait for the lock

  // The store's thread, and what it shares with the caller's, under mutex_.
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Job> job_;       // for the thread to write
  std::optional<Written> done_;  // how its write ended
  bool waitingForLock_ = false;  // its write found the lock held since Wait began
  bool stopping_ = false;
  std::chrono::steady_clock::time_point stopBy_;  // the lock wait ends here once stopping

  std::set<std::string> printed_;
  unsigned long flushes_ = 0;
};

RegFile::~RegFile() {
  closing_ = true;
  // One wait for the lock in all, however many writes the close takes.
  closeBy_ = std::chrono::steady_clock::now() + options_.closingLockWait;
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      stopBy_ = closeBy_;
    }
    changed_.notify_all();
    // It ends the write on its way first.
    writer_.join();
  }
  Failure failure;
  try {
    TakeIn(failure);
    // The last chance for saves not on disk, refused ones included.
    if (!pending_.empty()) Start(failure, true);
  } catch (const std::exception&) {
    // Reported on the warnings stream already; nobody is left to tell.
  }
  if (!pending_.empty() && busy_) {
    out_ << "lumora: cannot save settings to " << path_ << ": " << lockPath_
         << " stayed locked by another program\n"
         << std::flush;
  }
}

void RegFile::Refresh() {
  if (loaded_ && FileId::At(path_) == id_) return;
  Load();
}

void RegFile::Load() {
  read_ = ReadRegularFile(path_, options_.maxBytes);
  fileDoc_ =
      read_.status == FileRead::Status::Ok ? RegDocument::Parse(read_.bytes, path_) : RegDocument();
  switch (read_.status) {
    case FileRead::Status::Ok:
    case FileRead::Status::NotRegular:
    case FileRead::Status::TooLarge:
      id_ = FileId::Of(read_.st);
      break;
    case FileRead::Status::Missing:
    case FileRead::Status::Failed:
      id_ = FileId{};
      break;
  }
  loaded_ = true;
  Rebuild();
  Report();
}

void RegFile::Rebuild() {
  doc_ = fileDoc_;
  if (inFlight_) inFlight_->writes.ApplyTo(doc_);
  pending_.ApplyTo(doc_);
}

void RegFile::Print(const std::string& line) {
  if (printed_.insert(line).second) out_ << line << '\n' << std::flush;
}

void RegFile::Report() {
  if (const std::optional<Cause> cause = ReadCause(read_, path_, options_.maxBytes)) {
    Print("lumora: " + cause->sentence);
  }
  for (const std::string& w : fileDoc_.Warnings()) Print(w);
}

std::vector<std::string> RegFile::Problems() {
  Refresh();
  std::vector<std::string> problems;
  if (const std::optional<Cause> cause = ReadCause(read_, path_, options_.maxBytes)) {
    problems.push_back(cause->sentence);
  }
  const std::string kind = NonFileKindAt(lockPath_);
  if (!kind.empty()) problems.push_back(LockSentence(lockPath_, kind));
  return problems;
}

void RegFile::Opened() {
  Refresh();
  const std::string kind = NonFileKindAt(lockPath_);
  if (!kind.empty()) Print("lumora: " + LockSentence(lockPath_, kind));
  RemoveStaleTemporaries();
}

void RegFile::Save(const SettingWrite& write) {
  Refresh();
  const PendingWrites before = pending_;
  pending_.Add(write);
  // The saves in turn end as the list does (a save that takes an earlier
  // one's place included): only the new one needs applying.
  PendingWrites one;
  one.Add(write);
  one.ApplyTo(doc_);
  // A save that would change the file is refused now when no write could
  // ever put it there.
  const std::string text = doc_.Serialize();
  if (read_.status != FileRead::Status::Ok || text != read_.bytes) {
    try {
      if (const std::optional<Cause> cause = ReadCause(read_, path_, options_.maxBytes)) {
        Refuse(*cause);
      }
      const std::string kind = NonFileKindAt(lockPath_);
      if (!kind.empty()) Refuse(LockCause(lockPath_, kind));
      if (text.size() > options_.maxBytes) Refuse(GrowthCause(path_, options_.maxBytes));
    } catch (const std::exception&) {
      // The refused save is not kept; the saves before it stay pending.
      pending_ = before;
      Rebuild();
      throw;
    }
  }
  // A new save takes the saves a refused write gave back along again.
  held_ = false;
}

void RegFile::Flush() {
  Failure failure;
  TakeIn(failure);
  if (!inFlight_ && !pending_.empty() && !held_) Start(failure, false);
  if (failure) throw RegistryWriteError(failure->first.sentence, failure->second);
}

void RegFile::Start(Failure& failure, bool now) {
  Refresh();
  const std::string text = doc_.Serialize();
  if (read_.status == FileRead::Status::Ok && text == read_.bytes) {
    // The file holds the saves already: nothing to write.
    pending_.Clear();
    held_ = false;
    Rebuild();
    return;
  }
  Job job;
  job.writes = pending_;
  // A refusal names a value this process changed, else one the write sets.
  job.value = job.writes.FirstChanged();
  if (job.value.empty()) {
    RegDocument probe = fileDoc_;
    job.value = job.writes.ApplyTo(probe);
  }
  if (now) {
    job.lockWait = std::max(std::chrono::milliseconds(0),
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                closeBy_ - std::chrono::steady_clock::now()));
  } else {
    job.lockWait = busy_ && !options_.background ? std::chrono::milliseconds(0) : options_.lockWait;
  }
  pending_.Clear();
  inFlight_ = job;
  if (now || !options_.background) {
    Finish(WriteOut(path_, lockPath_, options_, job, nullptr), failure);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(job);
    done_.reset();
  }
  if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
  changed_.notify_all();
}

void RegFile::TakeIn(Failure& failure) {
  // (In the caller's thread a write ends within Start.)
  if (!inFlight_) return;
  std::optional<Written> written;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done_) return;
    written = std::move(done_);
    done_.reset();
  }
  Finish(std::move(*written), failure);
}

void RegFile::Finish(Written written, Failure& failure) {
  Job job = std::move(*inFlight_);
  inFlight_.reset();
  switch (written.outcome) {
    case Written::Outcome::Written:
      ++flushes_;
      [[fallthrough]];
    case Written::Outcome::Unchanged:
      // The file now holds what the write made of it.
      read_ = std::move(written.read);
      fileDoc_ = std::move(written.doc);
      id_ = written.stated ? FileId::Of(read_.st) : FileId{};
      loaded_ = written.stated;
      busy_ = busyNoted_ = false;
      Rebuild();
      Report();
      return;
    case Written::Outcome::Busy:
      if (!busyNoted_ && !closing_) {
        out_ << "lumora: " << lockPath_
             << " is locked by another program: the settings are saved once it is free\n"
             << std::flush;
      }
      busy_ = busyNoted_ = true;
      break;
    case Written::Outcome::Refused:
      PrintRefusal(written.cause);
      failure = std::make_pair(written.cause, job.value);
      held_ = true;
      // What the file holds is not what this process believed.
      loaded_ = false;
      break;
  }
  // The saves go again, before those made since.
  job.writes.AddAll(pending_);
  pending_ = std::move(job.writes);
  Rebuild();
}

void RegFile::Wait(std::chrono::milliseconds wait) {
  if (!inFlight_ || !writer_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // The thread says so each time it finds the lock held (every 10 ms).
  waitingForLock_ = false;
  changed_.wait_for(lock, wait, [this] { return done_.has_value() || waitingForLock_; });
}

void RegFile::WriterLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return job_.has_value() || stopping_; });
    if (!job_) return;
    const Job job = std::move(*job_);
    job_.reset();
    lock.unlock();
    Written written = WriteOut(path_, lockPath_, options_, job, [this] { return KeepWaiting(); });
    lock.lock();
    done_ = std::move(written);
    changed_.notify_all();
  }
}

// Asked by the store's thread while another process holds the lock.
bool RegFile::KeepWaiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  waitingForLock_ = true;
  changed_.notify_all();
  return !stopping_ || std::chrono::steady_clock::now() < stopBy_;
}

void RegFile::RemoveStaleTemporaries() {
  // Temporary files lie beside the file a link points to, and only a regular
  // file (or none yet) is ever replaced.
  std::string target = path_;
  if (char* real = ::realpath(path_.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return;
  // Only under the lock, and only when nobody is writing: a writer's own
  // temporary file must not go from under it. A lock that is not there is
  // not made, and one that is not a regular file is not opened.
  if (!NonFileKindAt(lockPath_).empty()) return;
  Fd lock(::open(lockPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!lock.ok() || ::fstat(lock.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    return;
  }
  DIR* d = ::opendir(DirName(target).c_str());
  if (!d) return;
  const std::string prefix = BaseName(TemporaryPrefix(target));
  const time_t now = ::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!IsTemporaryName(name, prefix)) continue;
    if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Left by a process that died before its rename: ours, a regular file,
    // untouched for a minute.
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime > 60) {
      ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
  }
  ::closedir(d);
}

namespace {

class FileKey : public RegistryKey {
 public:
  FileKey(std::shared_ptr<RegFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}

  bool ValueExists(const std::string& name) override {
    return ValueType(name) != RegValueType::None;
  }
  RegValueType ValueType(const std::string& name) override {
    return file_->Document().Find(path_, name).type;
  }
  std::int32_t ReadDWord(const std::string& name) override {
    const RegDocument::Value v = file_->Document().Find(path_, name);
    if (v.type != RegValueType::DWord)
      throw std::runtime_error(file_->path() + ": no DWORD value " + name);
    return ToSigned(v.dword);
  }
  void WriteDWord(const std::string& name, std::int32_t value) override {
    file_->Save({path_, name, value, std::nullopt});
  }
  void MergeDWord(const std::string& name, std::int32_t ours,
                  std::optional<std::int32_t> base) override {
    file_->Save({path_, name, ours, base});
  }
  void Flush() override { file_->Flush(); }
  bool Settled() override { return file_->Settled(); }
  bool Working() override { return file_->Working(); }
  void Wait(std::chrono::milliseconds wait) override { file_->Wait(wait); }
  std::vector<std::string> Warnings() override { return file_->Warnings(); }
  std::vector<std::string> Problems() override { return file_->Problems(); }

 private:
  std::shared_ptr<RegFile> file_;
  std::string path_;
};

}  // namespace

RegFileBackend::RegFileBackend(std::string path) : RegFileBackend(std::move(path), std::cerr) {}

RegFileBackend::RegFileBackend(std::string path, std::ostream& warnings, RegFileOptions options)
    : file_(std::make_shared<RegFile>(std::move(path), warnings, options)) {}

RegFileBackend::~RegFileBackend() = default;

std::unique_ptr<RegistryKey> RegFileBackend::OpenCurrentUserKey(const std::string& path,
                                                                bool create) {
  const std::string key = NormalizeKeyPath(path);
  file_->Opened();
  if (!create && !file_->Document().KeyExists(key)) return nullptr;
  return std::make_unique<FileKey>(file_, key);
}

std::vector<std::string> RegFileBackend::Warnings() { return file_->Warnings(); }

std::vector<std::string> RegFileBackend::Problems() { return file_->Problems(); }

void RegFileBackend::Flush() { file_->Flush(); }

void RegFileBackend::Wait(std::chrono::milliseconds wait) { file_->Wait(wait); }

unsigned long RegFileBackend::Flushes() const { return file_->flushes(); }

const std::string& RegFileBackend::path() const { return file_->path(); }

}  // namespace lumora

#endif  // _WIN32
