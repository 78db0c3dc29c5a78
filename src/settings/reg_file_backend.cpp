#include "settings/reg_file_backend.h"

#ifndef _WIN32

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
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

  const std::string& path() const { return path_; }

  // The document as the file is now.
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

 private:
  void Refresh();
  void Report();
  [[noreturn]] void Refuse(const std::string& file, const std::string& what, int err) const {
    throw RegistryWriteError(file + ": " + what + ": " + ErrnoText(err));
  }

  std::string path_;
  std::ostream& out_;
  RegDocument doc_;
  bool loaded_ = false;
  FileId id_;
  std::vector<std::string> ioWarnings_;
  std::set<std::string> printed_;
};

void RegFile::Refresh() {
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

void RegFile::WriteDWord(const std::string& key, const std::string& name, std::int32_t value) {
  // A symbolic link stays; the file it points to is replaced.
  std::string target = path_;
  struct stat lst;
  if (::lstat(path_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char* real = ::realpath(path_.c_str(), nullptr);
    if (!real) Refuse(path_, "cannot follow the link", errno);
    target = real;
    std::free(real);
  }
  const std::string dir = DirName(target);
  if (!MakeDirs(dir)) Refuse(dir, "cannot create the directory", errno);

  const std::string lockPath = target + ".lock";
  Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!lock.ok()) lock.Reset(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!lock.ok()) Refuse(lockPath, "cannot open the lock file", errno);
  while (::flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) Refuse(lockPath, "cannot lock", errno);
  }

  // Under the lock: the file as the last writer left it.
  std::string bytes;
  std::string error;
  FileId id;
  mode_t mode = 0600;
  RegDocument doc;
  switch (ReadWhole(target, bytes, id, error, &mode)) {
    case ReadResult::Ok: {
      // Refuse what the owner made unwritable, though the rename would pass.
      Fd probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      if (!probe.ok()) Refuse(target, "cannot write", errno);
      doc = RegDocument::Parse(bytes, path_);
      break;
    }
    case ReadResult::Missing:
      break;
    case ReadResult::Failed:
      throw RegistryWriteError(target + ": cannot be read: " + error);
  }
  doc.SetDWord(key, name, value);
  const std::string text = doc.Serialize();

  std::string temp = dir + "/." + BaseName(target) + ".XXXXXX";
  Fd out(::mkstemp(&temp[0]));
  if (!out.ok()) Refuse(dir, "cannot create a file", errno);
  int err = 0;
  const char* what = nullptr;
  if (::fchmod(out.get(), mode) != 0) {
    err = errno, what = "cannot set the mode";
  } else if (!WriteAll(out.get(), text)) {
    err = errno, what = "cannot write";
  } else if (::fsync(out.get()) != 0) {
    err = errno, what = "cannot flush";
  } else if (out.Close() != 0) {
    err = errno, what = "cannot write";
  } else if (::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno, what = "cannot replace";
  }
  if (what) {
    ::unlink(temp.c_str());
    Refuse(target, what, err);
  }
  // Make the rename itself durable; the new file is in place either way.
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.ok()) ::fsync(dirFd.get());

  doc_ = std::move(doc);
  ioWarnings_.clear();
  struct stat st;
  id_ = ::stat(path_.c_str(), &st) == 0 ? FileId::Of(st) : FileId{};
  loaded_ = true;
  Report();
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
  if (!create && !file_->Document().KeyExists(key)) return nullptr;
  return std::make_unique<FileKey>(file_, key);
}

std::vector<std::string> RegFileBackend::Warnings() { return file_->Warnings(); }

const std::string& RegFileBackend::path() const { return file_->path(); }

}  // namespace lumora

#endif  // _WIN32
