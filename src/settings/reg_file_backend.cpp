#include "settings/reg_file_backend.h"

#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <set>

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
    struct stat st;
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
  if (bytes != 0 && bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Temporary files of the settings file /d/settings.reg are
// /d/.settings.reg.XXXXXX, X being a letter or a digit (mkstemp's pattern).
std::string TempPrefix(const std::string& target) { return "." + BaseName(target) + "."; }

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

}  // namespace

std::string SettingsPathFor(const char* xdgConfigHome, const char* home) {
  // Relative values of XDG_CONFIG_HOME are to be ignored.
  if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/lumora/settings.reg";
  return std::string(home ? home : "") + "/.config/lumora/settings.reg";
}

std::string DefaultSettingsPath() {
  const char* home = std::getenv("HOME");
  std::string fromPasswd;
  if (!home || !*home) {
    if (const passwd* pw = ::getpwuid(::getuid())) fromPasswd = pw->pw_dir ? pw->pw_dir : "";
    home = fromPasswd.c_str();
  }
  return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), home);
}

// The file as last read and this process's saves not yet on disk, shared by
// the backend and its keys.
class RegFile {
 public:
  RegFile(std::string path, std::ostream& warnings, RegFileOptions options)
      : path_(std::move(path)), lockPath_(path_ + ".lock"), out_(warnings), options_(options) {}
  ~RegFile();

  const std::string& path() const { return path_; }

  // The document as the file is now, with this process's pending saves.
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
  unsigned long flushes() const { return flushes_; }

 private:
  enum class Landing { Unchanged, Deferred, Ready };

  void Refresh();
  void Load();
  void Rebuild();
  void Report();
  void Print(const std::string& line);
  std::optional<Cause> FileCause() const;
  std::string LockSentence(const std::string& kind) const;
  Landing Land();
  bool TakeLock();
  void PrepareTarget();
  void WriteTemporary(const std::string& text);
  void KeepOwnership(int fd);
  void Commit();
  void EndBurst();
  bool LinkTemporary(std::string& named);
  void RemoveStaleTemporaries();

  [[noreturn]] void Refuse(const Cause& cause) const {
    out_ << "lumora: cannot save settings to " << path_ << ": " << cause.brief << '\n' << std::flush;
    throw RegistryWriteError(cause.sentence);
  }
  // Callers save errno first: building the message may change it.
  [[noreturn]] void RefuseErrno(int err) const {
    Refuse({ErrnoText(err), "The settings cannot be saved to " + path_ + ": " + ErrnoText(err) + "."});
  }

  const std::string path_;
  const std::string lockPath_;
  std::ostream& out_;
  const RegFileOptions options_;

  // The file as last read.
  bool loaded_ = false;
  FileId id_;
  FileRead read_;  // its bytes when it was read whole
  RegDocument fileDoc_;

  PendingWrites pending_;
  RegDocument doc_;  // fileDoc_ with pending_ applied: what reads see

  // While a burst changes the file: the lock, the file that is replaced
  // (links followed), and the new version in a temporary file.
  FileLock lock_;
  bool busy_ = false;  // the last try found the lock held; tries do not wait
  bool busyNoted_ = false;
  std::string target_;
  Fd temp_;
  std::string tempPath_;  // empty while the temporary file has no name
  std::optional<std::string> tempText_;

  std::set<std::string> printed_;
  unsigned long flushes_ = 0;
};

RegFile::~RegFile() {
  // The last chance for saves put off by another process's lock: worth one
  // more wait.
  busy_ = false;
  try {
    Flush();
  } catch (const std::exception&) {
    // Reported on the warnings stream already; nobody is left to tell.
  }
  if (!pending_.empty()) {
    out_ << "lumora: cannot save settings to " << path_ << ": " << lockPath_
         << " stayed locked by another program\n"
         << std::flush;
  }
  EndBurst();
}

void RegFile::Refresh() {
  // While this process holds the lock nobody else writes, and the file on
  // disk lacks this process's own saves.
  if (lock_.held()) return;
  if (loaded_ && FileId::At(path_) == id_) return;
  Load();
}

void RegFile::Load() {
  read_ = ReadRegularFile(path_, options_.maxBytes);
  fileDoc_ = read_.status == FileRead::Status::Ok ? RegDocument::Parse(read_.bytes, path_) : RegDocument();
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
  pending_.ApplyTo(doc_);
}

void RegFile::Print(const std::string& line) {
  if (printed_.insert(line).second) out_ << line << '\n' << std::flush;
}

void RegFile::Report() {
  if (const std::optional<Cause> cause = FileCause()) Print("lumora: " + cause->sentence);
  for (const std::string& w : fileDoc_.Warnings()) Print(w);
}

std::optional<Cause> RegFile::FileCause() const {
  const std::string file = "The settings file " + path_;
  switch (read_.status) {
    case FileRead::Status::Ok:
    case FileRead::Status::Missing:
      return std::nullopt;
    case FileRead::Status::TooLarge: {
      const std::string size = SizeText(options_.maxBytes);
      return Cause{"it is too large (over " + size + ")",
                   file + " is too large (over " + size + "): it is not read and not changed."};
    }
    case FileRead::Status::NotRegular: {
      const std::string kind = FileKindName(read_.st.st_mode);
      return Cause{"not a regular file but " + kind,
                   file + " is not a regular file but " + kind + ": it is not read and not changed."};
    }
    case FileRead::Status::Failed: {
      const std::string error = ErrnoText(read_.error);
      return Cause{"it cannot be read (" + error + ")",
                   file + " cannot be read (" + error + "): it is not changed."};
    }
  }
  return std::nullopt;
}

std::string RegFile::LockSentence(const std::string& kind) const {
  return "The lock file " + lockPath_ + " is not a regular file but " + kind +
         ": the settings are not saved.";
}

std::vector<std::string> RegFile::Problems() {
  Refresh();
  std::vector<std::string> problems;
  if (const std::optional<Cause> cause = FileCause()) problems.push_back(cause->sentence);
  const std::string kind = NonFileKindAt(lockPath_);
  if (!kind.empty()) problems.push_back(LockSentence(kind));
  return problems;
}

void RegFile::Opened() {
  Refresh();
  const std::string kind = NonFileKindAt(lockPath_);
  if (!kind.empty()) Print("lumora: " + LockSentence(kind));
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
  try {
    Land();
  } catch (const std::exception&) {
    // The refused save is not kept; the saves before it stay pending.
    pending_ = before;
    if (pending_.empty()) EndBurst();
    Rebuild();
    throw;
  }
}

void RegFile::Flush() {
  if (pending_.empty() && !lock_.held()) return;
  try {
    Refresh();
    switch (Land()) {
      case Landing::Unchanged:
        pending_.Clear();
        EndBurst();
        Rebuild();
        return;
      case Landing::Deferred:
        return;
      case Landing::Ready:
        Commit();
        return;
    }
  } catch (const std::exception&) {
    // The held-back saves are lost; until the file is read again, what this
    // process believes it wrote is not trusted.
    pending_.Clear();
    EndBurst();
    loaded_ = false;
    throw;
  }
}

// Brings the burst's saves as far towards the disk as they can go now: the
// new text in the temporary file under the lock, or nothing to do. doc_ is
// the file with the saves applied.
RegFile::Landing RegFile::Land() {
  std::string text;
  auto unchanged = [this, &text] {
    if (pending_.empty()) return true;
    text = doc_.Serialize();
    return read_.status == FileRead::Status::Ok && text == read_.bytes;
  };
  if (unchanged()) return Landing::Unchanged;
  if (const std::optional<Cause> cause = FileCause()) Refuse(*cause);
  if (!lock_.held()) {
    if (!TakeLock()) return Landing::Deferred;
    // The file as the last writer left it; the saves decide again against it.
    Load();
    if (unchanged()) return Landing::Unchanged;
    if (const std::optional<Cause> cause = FileCause()) Refuse(*cause);
    PrepareTarget();
  }
  WriteTemporary(text);
  return Landing::Ready;
}

// False when another process holds the lock past the wait.
bool RegFile::TakeLock() {
  if (!MakeDirs(DirName(path_))) {
    const int err = errno;
    RefuseErrno(err);
  }
  const FileLock::Result result =
      lock_.Take(lockPath_, busy_ ? std::chrono::milliseconds(0) : options_.lockWait);
  switch (result.outcome) {
    case FileLock::Outcome::Held:
      busy_ = busyNoted_ = false;
      return true;
    case FileLock::Outcome::Busy:
      if (!busyNoted_) {
        out_ << "lumora: " << lockPath_
             << " is locked by another program: the settings are saved once it is free\n"
             << std::flush;
      }
      busy_ = busyNoted_ = true;
      return false;
    case FileLock::Outcome::NotAFile:
      Refuse({"the lock file is not a regular file but " + result.kind, LockSentence(result.kind)});
    case FileLock::Outcome::Failed:
      break;
  }
  RefuseErrno(result.error);
}

// The file a rename replaces: a symbolic link stays, the file it points to
// is replaced. Refuses what the owner made unwritable, though the rename
// would pass.
void RegFile::PrepareTarget() {
  target_ = path_;
  struct stat lst;
  if (::lstat(path_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char* real = ::realpath(path_.c_str(), nullptr);
    if (!real) {
      const int err = errno;
      RefuseErrno(err);
    }
    target_ = real;
    std::free(real);
  }
  if (read_.status == FileRead::Status::Ok) {
    Fd probe(::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!probe.ok()) {
      const int err = errno;
      RefuseErrno(err);
    }
  }
}

// A replaced file keeps its owner, group and mode; a new one is 0600 (and
// belongs to the directory's owner when root makes it in another user's
// directory).
void RegFile::KeepOwnership(int fd) {
  mode_t mode = 0600;
  if (read_.status == FileRead::Status::Ok) {
    struct stat mine;
    if (::fstat(fd, &mine) != 0) {
      const int err = errno;
      RefuseErrno(err);
    }
    if ((mine.st_uid != read_.st.st_uid || mine.st_gid != read_.st.st_gid) &&
        ::fchown(fd, read_.st.st_uid, read_.st.st_gid) != 0) {
      const std::string error = ErrnoText(errno);
      Refuse({"its owner and group cannot be kept (" + error + ")",
              "The settings cannot be saved to " + path_ + ": its owner and group cannot be kept (" +
                  error + ")."});
    }
    mode = read_.st.st_mode & 07777;
  } else {
    AdoptOwnerOfDirectory(fd, DirName(target_));
  }
  // After the owner: a change of owner clears the set-id bits.
  if (::fchmod(fd, mode) != 0) {
    const int err = errno;
    RefuseErrno(err);
  }
}

void RegFile::WriteTemporary(const std::string& text) {
  if (text.size() > options_.maxBytes) {
    const std::string size = SizeText(options_.maxBytes);
    Refuse({"it would grow over " + size,
            "The settings cannot be saved to " + path_ + ": it would grow over " + size + "."});
  }
  if (!temp_.ok()) {
    // Without a name where the file system allows it, so that a process
    // killed before the flush leaves nothing behind.
    const std::string dir = DirName(target_);
#ifdef O_TMPFILE
    temp_.Reset(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
#endif
    if (!temp_.ok()) {
      tempPath_ = dir + "/" + TempPrefix(target_) + "XXXXXX";
      temp_.Reset(::mkstemp(&tempPath_[0]));
      if (!temp_.ok()) {
        const int err = errno;
        tempPath_.clear();
        RefuseErrno(err);
      }
    }
    tempText_.reset();
    KeepOwnership(temp_.get());
  }
  if (tempText_ == text) return;
  tempText_.reset();
  if (!RewriteWhole(temp_.get(), text)) {
    const int err = errno;
    RefuseErrno(err);
  }
  tempText_ = text;
}

void RegFile::Commit() {
  if (::fsync(temp_.get()) != 0) {
    const int err = errno;
    RefuseErrno(err);
  }
  std::string named = tempPath_;
  if (named.empty() && !LinkTemporary(named)) {
    // No name for the unnamed file (no /proc): write the text once more
    // into a named one.
    named = DirName(target_) + "/" + TempPrefix(target_) + "XXXXXX";
    Fd out(::mkstemp(&named[0]));
    if (!out.ok()) {
      const int err = errno;
      RefuseErrno(err);
    }
    tempPath_ = named;  // removed if anything below fails
    KeepOwnership(out.get());
    int err = 0;
    if (!WriteAll(out.get(), *tempText_) || ::fsync(out.get()) != 0) err = errno;
    if (out.Close() != 0 && err == 0) err = errno;
    if (err != 0) RefuseErrno(err);
  }
  temp_.Close();
  tempPath_ = named;  // removed if the rename fails
  if (::rename(named.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    RefuseErrno(err);
  }
  tempPath_.clear();
  ++flushes_;
  // Make the rename itself durable; the new file is in place either way.
  Fd dirFd(::open(DirName(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.ok()) ::fsync(dirFd.get());

  // The file now holds what this process made of it.
  read_.bytes = *tempText_;
  read_.status = FileRead::Status::Ok;
  fileDoc_ = doc_;
  pending_.Clear();
  EndBurst();
  struct stat st;
  if (::stat(path_.c_str(), &st) == 0) {
    read_.st = st;
    id_ = FileId::Of(st);
  } else {
    loaded_ = false;
  }
}

void RegFile::EndBurst() {
  temp_.Close();
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  tempText_.reset();
  target_.clear();
  lock_.Release();
}

// Gives the unnamed temporary file a name of the temporary pattern, so that
// it can replace the file by a rename.
bool RegFile::LinkTemporary(std::string& named) {
  const std::string fdPath = "/proc/self/fd/" + std::to_string(temp_.get());
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
                       static_cast<std::uint64_t>(temp_.get()) ^ flushes_ * 0xBF58476D1CE4E5B9u;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      suffix += kChars[(seed >> 33) % (sizeof kChars - 1)];
    }
    named = DirName(target_) + "/" + TempPrefix(target_) + suffix;
    if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  named.clear();
  return false;
}

void RegFile::RemoveStaleTemporaries() {
  // Temporary files lie beside the file a link points to, and only a regular
  // file (or none yet) is ever replaced.
  std::string target = path_;
  if (char* real = ::realpath(path_.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat st;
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
  const std::string prefix = TempPrefix(target);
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
  FileKey(std::shared_ptr<RegFile> file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

  bool ValueExists(const std::string& name) override { return ValueType(name) != RegValueType::None; }
  RegValueType ValueType(const std::string& name) override { return file_->Document().Find(path_, name).type; }
  std::int32_t ReadDWord(const std::string& name) override {
    const RegDocument::Value v = file_->Document().Find(path_, name);
    if (v.type != RegValueType::DWord) throw std::runtime_error(file_->path() + ": no DWORD value " + name);
    return ToSigned(v.dword);
  }
  void WriteDWord(const std::string& name, std::int32_t value) override {
    file_->Save({path_, name, value, std::nullopt});
  }
  void MergeDWord(const std::string& name, std::int32_t ours, std::optional<std::int32_t> base) override {
    file_->Save({path_, name, ours, base});
  }
  void Flush() override { file_->Flush(); }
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

std::unique_ptr<RegistryKey> RegFileBackend::OpenCurrentUserKey(const std::string& path, bool create) {
  const std::string key = NormalizeKeyPath(path);
  file_->Opened();
  if (!create && !file_->Document().KeyExists(key)) return nullptr;
  return std::make_unique<FileKey>(file_, key);
}

std::vector<std::string> RegFileBackend::Warnings() { return file_->Warnings(); }

std::vector<std::string> RegFileBackend::Problems() { return file_->Problems(); }

void RegFileBackend::Flush() { file_->Flush(); }

unsigned long RegFileBackend::Flushes() const { return file_->flushes(); }

const std::string& RegFileBackend::path() const { return file_->path(); }

}  // namespace lumora

#endif  // _WIN32
