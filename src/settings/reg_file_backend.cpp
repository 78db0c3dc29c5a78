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

#include "settings/reg_document.h"

namespace lumora {
namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  bool ok() const { return fd_ >= 0; }
  // close() reports write errors of some file systems; keep them.
  int Close() {
    int rc = 0;
    if (fd_ >= 0) rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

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
  bool operator==(const FileId& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

std::string ErrnoText(int err) { return std::strerror(err); }

enum class ReadResult { Ok, Missing, Failed };

// Reads the whole file. On failure error says why.
ReadResult ReadWhole(const std::string& path, std::string& bytes, FileId& id, std::string& error,
                     mode_t* mode = nullptr) {
  bytes.clear();
  // O_NONBLOCK: a FIFO in the file's place must not hang the program.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) {
    if (errno == ENOENT) {
      id = FileId{};
      return ReadResult::Missing;
    }
    error = ErrnoText(errno);
    return ReadResult::Failed;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    error = ErrnoText(errno);
    return ReadResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return ReadResult::Failed;
  }
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText(errno);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  id = FileId::Of(st);
  if (mode) *mode = st.st_mode & 07777;
  return ReadResult::Ok;
}

std::string DirName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p with mode 0700 for the directories it makes. False with errno set.
bool MakeDirs(const std::string& dir) {
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    const std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) == 0) continue;
    if (errno != EEXIST) return false;
    struct stat st;
    if (::stat(part.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
  }
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes bytes over the start of the file and cuts it after them. Writing
// before cutting means that going back to an earlier, shorter text only
// overwrites space the file already has.
bool RewriteWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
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

// The file with the document last read from it, shared by the backend and
// its keys.
class RegFile {
 public:
  RegFile(std::string path, std::ostream& warnings) : path_(std::move(path)), out_(warnings) {}
  ~RegFile() {
    try {
      Flush();
    } catch (const std::exception&) {
      // Reported on the warnings stream already; nobody is left to tell.
    }
  }

  const std::string& path() const { return path_; }

  // The document as the file is now, with this process's pending writes.
  const RegDocument& Document() {
    Refresh();
    return doc_;
  }

  std::vector<std::string> Warnings() {
    Refresh();
    std::vector<std::string> all = ioWarnings_;
    all.insert(all.end(), doc_.Warnings().begin(), doc_.Warnings().end());
    return all;
  }

  void WriteDWord(const std::string& key, const std::string& name, std::int32_t value);
  void Flush();
  void RemoveStaleTemporaries();
  unsigned long flushes() const { return flushes_; }

 private:
  // The writes since the last flush: the lock is held and the new text
  // already sits in a temporary file, so that only fsync and rename remain.
  struct Burst {
    Fd lock;
    Fd temp;
    std::string tempPath;  // empty while the temporary file has no name
    std::string target;    // the file itself, links followed
    std::string dir;
    mode_t mode = 0600;
    RegDocument doc;
    std::string text;  // what the temporary file holds
    std::optional<std::string> original;  // the file as the burst found it
    ~Burst() {
      if (!tempPath.empty()) ::unlink(tempPath.c_str());
    }
  };

  void Refresh();
  void Report();
  void BeginBurst();
  void DropBurst();
  bool LinkTemporary(Burst& burst, std::string& named);
  // The cause goes to the warnings stream for the user; the error carries it
  // to the caller. Callers save errno first: building the message may
  // change it.
  [[noreturn]] void Refuse(const std::string& what, int err) const {
    Refuse(what + ": " + ErrnoText(err), ErrnoText(err));
  }
  [[noreturn]] void Refuse(const std::string& what) const { Refuse(what, what); }
  [[noreturn]] void Refuse(const std::string& detail, const std::string& cause) const {
    out_ << "lumora: cannot save settings to " << path_ << ": " << cause << '\n' << std::flush;
    throw RegistryWriteError(path_ + ": " + detail);
  }

  std::string path_;
  std::ostream& out_;
  RegDocument doc_;
  bool loaded_ = false;
  FileId id_;
  std::vector<std::string> ioWarnings_;
  std::set<std::string> printed_;
  std::unique_ptr<Burst> burst_;
  unsigned long flushes_ = 0;
};

void RegFile::Refresh() {
  // While a burst holds the lock nobody else writes, and the file on disk
  // lacks this process's own writes.
  if (burst_) return;
  struct stat st;
  FileId now;
  if (::stat(path_.c_str(), &st) == 0) now = FileId::Of(st);
  if (loaded_ && now == id_ && ioWarnings_.empty()) return;

  std::string bytes;
  std::string error;
  FileId id;
  ioWarnings_.clear();
  switch (ReadWhole(path_, bytes, id, error)) {
    case ReadResult::Ok:
      doc_ = RegDocument::Parse(bytes, path_);
      break;
    case ReadResult::Missing:
      doc_ = RegDocument();
      break;
    case ReadResult::Failed:
      doc_ = RegDocument();
      ioWarnings_.push_back(path_ + ": cannot be read: " + error);
      break;
  }
  id_ = id;
  loaded_ = true;
  Report();
}

void RegFile::Report() {
  auto print = [&](const std::string& w) {
    if (printed_.insert(w).second) out_ << w << '\n' << std::flush;
  };
  for (const std::string& w : ioWarnings_) print(w);
  for (const std::string& w : doc_.Warnings()) print(w);
}

// The file as the last writer left it, read under the lock, with what a new
// version needs: the target of a link, its directory and its mode.
void RegFile::BeginBurst() {
  auto burst = std::make_unique<Burst>();
  // A symbolic link stays; the file it points to is replaced.
  burst->target = path_;
  struct stat lst;
  if (::lstat(path_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char* real = ::realpath(path_.c_str(), nullptr);
    if (!real) {
      const int err = errno;
      Refuse("cannot follow the link", err);
    }
    burst->target = real;
    std::free(real);
  }
  burst->dir = DirName(burst->target);
  if (!MakeDirs(burst->dir)) {
    const int err = errno;
    Refuse("cannot create the directory " + burst->dir, err);
  }

  const std::string lockPath = burst->target + ".lock";
  burst->lock.Reset(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!burst->lock.ok()) burst->lock.Reset(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!burst->lock.ok()) {
    const int err = errno;
    Refuse("cannot open the lock file " + lockPath, err);
  }
  while (::flock(burst->lock.get(), LOCK_EX) != 0) {
    const int err = errno;
    if (err != EINTR) Refuse("cannot lock " + lockPath, err);
  }

  std::string bytes;
  std::string error;
  FileId id;
  burst->mode = 0600;
  switch (ReadWhole(burst->target, bytes, id, error, &burst->mode)) {
    case ReadResult::Ok: {
      // Refuse what the owner made unwritable, though the rename would pass.
      Fd probe(::open(burst->target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      if (!probe.ok()) {
        const int err = errno;
        Refuse("cannot write", err);
      }
      burst->doc = RegDocument::Parse(bytes, path_);
      burst->original = std::move(bytes);
      break;
    }
    case ReadResult::Missing:
      break;
    case ReadResult::Failed:
      Refuse(error);
  }

  // The new version is written to a file without a name where the file
  // system allows it, so that a process killed before the flush leaves
  // nothing behind; otherwise to a named temporary file.
#ifdef O_TMPFILE
  burst->temp.Reset(::open(burst->dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
#endif
  if (!burst->temp.ok()) {
    burst->tempPath = burst->dir + "/" + TempPrefix(burst->target) + "XXXXXX";
    burst->temp.Reset(::mkstemp(&burst->tempPath[0]));
    if (!burst->temp.ok()) {
      const int err = errno;
      burst->tempPath.clear();
      Refuse("cannot create a file in " + burst->dir, err);
    }
  }
  if (::fchmod(burst->temp.get(), burst->mode) != 0) {
    const int err = errno;
    Refuse("cannot set the mode", err);
  }
  burst_ = std::move(burst);
}

void RegFile::WriteDWord(const std::string& key, const std::string& name, std::int32_t value) {
  const bool first = !burst_;
  if (first) BeginBurst();
  RegDocument doc = burst_->doc;
  doc.SetDWord(key, name, value);
  const std::string text = doc.Serialize();
  if (!RewriteWhole(burst_->temp.get(), text)) {
    const int err = errno;
    // The values written before this one in the burst stay written: the
    // temporary file goes back to them, in place, which needs no new space.
    // When even that fails the burst is dropped and the file stays as it was.
    if (first || !RewriteWhole(burst_->temp.get(), burst_->text)) DropBurst();
    Refuse("cannot write", err);
  }
  burst_->doc = std::move(doc);
  burst_->text = text;
  doc_ = burst_->doc;
  ioWarnings_.clear();
  loaded_ = true;
  Report();
}

void RegFile::Flush() {
  if (!burst_) return;
  std::unique_ptr<Burst> burst = std::move(burst_);
  // Until the file is read again, what this process believes it wrote is not
  // trusted: a failed flush leaves the old file.
  loaded_ = false;

  // Writes that give back the text the file already holds change nothing on
  // disk: a later start, which writes back the values it has just read,
  // costs no replacement and no fsync.
  if (burst->original && *burst->original == burst->text) {
    doc_ = std::move(burst->doc);
    ioWarnings_.clear();
    struct stat st;
    id_ = ::stat(path_.c_str(), &st) == 0 ? FileId::Of(st) : FileId{};
    loaded_ = true;
    return;
  }

  if (::fsync(burst->temp.get()) != 0) {
    const int err = errno;
    Refuse("cannot flush", err);
  }
  std::string named = burst->tempPath;
  if (named.empty() && !LinkTemporary(*burst, named)) {
    // No name for the unnamed file (no /proc): write the text once more
    // into a named one.
    named = burst->dir + "/" + TempPrefix(burst->target) + "XXXXXX";
    Fd out(::mkstemp(&named[0]));
    if (!out.ok()) {
      const int err = errno;
      Refuse("cannot create a file in " + burst->dir, err);
    }
    int err = 0;
    if (::fchmod(out.get(), burst->mode) != 0 || !WriteAll(out.get(), burst->text) ||
        ::fsync(out.get()) != 0) {
      err = errno;
    }
    if (out.Close() != 0 && err == 0) err = errno;
    if (err != 0) {
      ::unlink(named.c_str());
      Refuse("cannot write", err);
    }
  }
  burst->temp.Close();
  burst->tempPath = named;  // removed if the rename fails
  if (::rename(named.c_str(), burst->target.c_str()) != 0) {
    const int err = errno;
    Refuse("cannot replace the file", err);
  }
  burst->tempPath.clear();
  ++flushes_;
  // Make the rename itself durable; the new file is in place either way.
  Fd dirFd(::open(burst->dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.ok()) ::fsync(dirFd.get());

  doc_ = std::move(burst->doc);
  ioWarnings_.clear();
  struct stat st;
  id_ = ::stat(path_.c_str(), &st) == 0 ? FileId::Of(st) : FileId{};
  loaded_ = true;
  // The lock goes with the burst.
}

void RegFile::DropBurst() {
  burst_.reset();
  loaded_ = false;
}

// Gives the unnamed temporary file a name of the temporary pattern, so that
// it can replace the file by a rename.
bool RegFile::LinkTemporary(Burst& burst, std::string& named) {
  const std::string fdPath = "/proc/self/fd/" + std::to_string(burst.temp.get());
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
                       static_cast<std::uint64_t>(burst.temp.get()) ^
                       flushes_ * 0xBF58476D1CE4E5B9u;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      suffix += kChars[(seed >> 33) % (sizeof kChars - 1)];
    }
    named = burst.dir + "/" + TempPrefix(burst.target) + suffix;
    if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  named.clear();
  return false;
}

void RegFile::RemoveStaleTemporaries() {
  // Only under the lock, and only when nobody is writing: a writer's own
  // temporary file must not go from under it.
  std::string target = path_;
  if (char* real = ::realpath(path_.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  const std::string dir = DirName(target);
  Fd lock(::open((target + ".lock").c_str(), O_RDONLY | O_CLOEXEC));
  if (!lock.ok() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = TempPrefix(target);
  const time_t now = ::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!IsTemporaryName(name, prefix)) continue;
    struct stat st;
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
  void WriteDWord(const std::string& name, std::int32_t value) override { file_->WriteDWord(path_, name, value); }
  void Flush() override { file_->Flush(); }
  std::vector<std::string> Warnings() override { return file_->Warnings(); }

 private:
  std::shared_ptr<RegFile> file_;
  std::string path_;
};

}  // namespace

RegFileBackend::RegFileBackend(std::string path) : RegFileBackend(std::move(path), std::cerr) {}

RegFileBackend::RegFileBackend(std::string path, std::ostream& warnings)
    : file_(std::make_shared<RegFile>(std::move(path), warnings)) {}

RegFileBackend::~RegFileBackend() = default;

std::unique_ptr<RegistryKey> RegFileBackend::OpenCurrentUserKey(const std::string& path, bool create) {
  const std::string key = NormalizeKeyPath(path);
  file_->RemoveStaleTemporaries();
  if (!create && !file_->Document().KeyExists(key)) return nullptr;
  return std::make_unique<FileKey>(file_, key);
}

std::vector<std::string> RegFileBackend::Warnings() { return file_->Warnings(); }

void RegFileBackend::Flush() { file_->Flush(); }

unsigned long RegFileBackend::Flushes() const { return file_->flushes(); }

const std::string& RegFileBackend::path() const { return file_->path(); }

}  // namespace lumora

#endif  // _WIN32
