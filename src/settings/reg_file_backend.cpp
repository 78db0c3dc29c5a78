#include "settings/reg_file_backend.h"

#ifndef _WIN32

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "base/arith.h"
#include "settings/at_exit.h"
#include "settings/background_writer.h"
#include "settings/file_lock.h"
#include "settings/file_snapshot.h"
#include "settings/posix_files.h"
#include "settings/reg_document.h"
#include "settings/reg_file_write.h"
#include "settings/save_queue.h"

namespace lumora {
namespace {

using Clock = std::chrono::steady_clock;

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

// One settings file as this process sees and saves it: the file as last
// read with this process's saves on top (what reads see), the queue of those
// saves, and the writes that take them to disk, on the store's own thread or
// the caller's. Shared by the backend and its keys.
class RegFile {
 public:
  RegFile(std::string path, std::ostream& warnings, RegFileOptions options)
      : path_(std::move(path)), out_(warnings), options_(options), file_(path_, options.maxBytes) {}
  ~RegFile() {
    Close();
    // Only here: Close may be running from this very AtExit.
    atExit_.reset();
  }

  const std::string& path() const { return path_; }

  // The document as the file is now, with this process's saves not on disk.
  const RegDocument& Document() {
    Refresh();
    return doc_;
  }
  std::vector<std::string> Warnings() {
    Refresh();
    return file_.Document().Warnings();
  }
  std::vector<std::string> Problems();

  // What a key does when it is opened: reports what is wrong and tidies up.
  void Opened();
  void Save(const SettingSave& save);
  void Flush();
  bool Pending() const { return queue_.Pending(); }
  void Wait(std::chrono::milliseconds wait) {
    if (writer_) writer_->Wait(wait);
  }
  unsigned long flushes() const { return flushes_; }
  // The last write of what is not on disk, then nothing more (see the header).
  void Close();

 private:
  using Writer = BackgroundWriter<FileWrite, FileWritten>;

  void Refresh();
  // What reads see: the file with the saves not on disk applied.
  void Rebuild() {
    doc_ = file_.Document();
    queue_.NotOnDisk().ApplyTo(doc_);
  }
  // The file's refusal and unreadable lines, each printed once.
  void Report();
  void Print(const std::string& line) {
    if (printed_.insert(line).second) out_ << line << '\n' << std::flush;
  }
  void PrintRefusal(const SaveRefusal& refusal) const {
    out_ << "lumora: cannot save settings to " << path_ << ": " << refusal.Brief() << '\n'
         << std::flush;
  }
  // Hands the saves that may go now to a write: the store's thread, or here
  // when last or in the caller's thread.
  void Start(std::optional<SaveError>& failure, bool last, std::chrono::milliseconds lockWait);
  // Takes in the end of the write on the store's thread, when it has ended.
  void TakeIn(std::optional<SaveError>& failure) {
    if (!writer_ || !writer_->Pending()) return;
    if (std::optional<FileWritten> done = writer_->TakeDone()) Finish(*done, failure, false);
  }
  void Finish(FileWritten& written, std::optional<SaveError>& failure, bool closing);

  const std::string path_;
  std::ostream& out_;
  const RegFileOptions options_;
  FileSnapshot file_;
  SaveQueue queue_;
  RegDocument doc_;
  // The value a refusal of the write on its way names: one this process
  // changed, else one the write sets.
  std::string writingValue_;
  std::unique_ptr<Writer> writer_;
  std::optional<AtExit> atExit_;
  std::set<std::string> printed_;
  unsigned long flushes_ = 0;
};

void RegFile::Refresh() {
  if (!file_.Refresh()) return;
  Rebuild();
  Report();
}

void RegFile::Report() {
  if (const std::optional<SaveRefusal> refusal = file_.Refusal()) {
    Print("lumora: " + refusal->Sentence());
  }
  for (const std::string& w : file_.Document().Warnings()) Print(w);
}

std::vector<std::string> RegFile::Problems() {
  Refresh();
  std::vector<std::string> problems;
  if (const std::optional<SaveRefusal> refusal = file_.Refusal()) {
    problems.push_back(refusal->Sentence());
  }
  const std::string kind = NonFileKindAt(path_ + ".lock");
  if (!kind.empty()) problems.push_back(LockRefusal(path_, kind).Sentence());
  return problems;
}

void RegFile::Opened() {
  Refresh();
  const std::string kind = NonFileKindAt(path_ + ".lock");
  if (!kind.empty()) Print("lumora: " + LockRefusal(path_, kind).Sentence());
  // Temporary files left by a killed process, once they are a minute old;
  // only under the lock, and only when nobody is writing. A lock that is not
  // there is not made.
  FileLock lock;
  if (lock.TakeExisting(path_ + ".lock")) RemoveStaleTemporaries(path_, std::chrono::seconds(60));
  // However the process ends from now on, short of a kill, the saves get
  // their last write.
  if (!atExit_) atExit_.emplace([this] { Close(); });
}

void RegFile::Save(const SettingSave& save) {
  if (queue_.State() == SaveState::Closed) return;
  Refresh();
  RegDocument after = doc_;
  PendingSaves one;
  one.Add(save);
  one.ApplyTo(after);
  // A save that would change the file is refused now when no write could
  // ever put it there; it is not kept, and the saves before it stay.
  const std::string text = after.Serialize();
  if (!file_.Holds(text)) {
    if (const std::optional<SaveRefusal> refusal =
            RefusalBeforeWriting(file_.Read(), path_, text, options_.maxBytes)) {
      PrintRefusal(*refusal);
      throw SaveError(save.name, *refusal);
    }
  }
  // The saves in turn end as the list does (one that takes an earlier one's
  // place included): only the new one needed applying.
  doc_ = std::move(after);
  queue_.Add(save);
}

void RegFile::Flush() {
  std::optional<SaveError> failure;
  TakeIn(failure);
  if (!writer_ || !writer_->Pending()) {
    // In the caller's thread a write found locked is not waited for again at
    // once: the next flush tries it anew.
    const bool waited = !options_.background && queue_.State() == SaveState::LockedOut;
    Start(failure, false, waited ? std::chrono::milliseconds(0) : options_.lockWait);
  }
  if (failure) throw *failure;
}

void RegFile::Start(std::optional<SaveError>& failure, bool last,
                    std::chrono::milliseconds lockWait) {
  Refresh();
  const PendingSaves saves = queue_.Start(last);
  if (queue_.State() != SaveState::Writing) return;
  if (file_.Holds(doc_.Serialize())) {
    // The file holds the saves already: nothing to write.
    queue_.Written();
    Rebuild();
    return;
  }
  writingValue_ = saves.FirstChanged();
  if (writingValue_.empty()) {
    RegDocument probe = file_.Document();
    writingValue_ = saves.ApplyTo(probe);
  }
  FileWrite write{path_, saves, options_.maxBytes, lockWait};
  if (options_.background && !last) {
    if (!writer_) {
      writer_ = std::make_unique<Writer>(
          [](const FileWrite& job, const std::function<bool()>& keepWaiting) {
            return WriteOut(job, keepWaiting);
          });
    }
    if (writer_->Hand(write)) return;
    // No thread: the write is done here.
  }
  FileWritten written = WriteOut(write, nullptr);
  Finish(written, failure, last);
}

void RegFile::Finish(FileWritten& written, std::optional<SaveError>& failure, bool closing) {
  switch (written.outcome) {
    case FileWritten::Outcome::Written:
      ++flushes_;
      [[fallthrough]];
    case FileWritten::Outcome::Unchanged:
      // The file now holds what the write made of it.
      file_.Take(std::move(written.read), std::move(written.doc), written.stated);
      queue_.Written();
      Rebuild();
      Report();
      return;
    case FileWritten::Outcome::Locked:
      if (!closing) {
        Print("lumora: " + path_ +
              ".lock is locked by another program: the settings are saved once it is free");
      }
      queue_.FoundLocked();
      return;
    case FileWritten::Outcome::Refused: {
      PrintRefusal(written.refusal);
      const bool again = queue_.Refused();
      failure = SaveError(writingValue_, written.refusal, again);
      // What the file holds is not what this process believed.
      file_.Forget();
      return;
    }
  }
}

void RegFile::Close() {
  if (queue_.State() == SaveState::Closed) return;
  // One wait in all, however many writes the close takes.
  const Clock::time_point deadline = Clock::now() + options_.closingLockWait;
  std::optional<SaveError> failure;
  bool unanswered = false;
  try {
    if (writer_) {
      // It ends the write on its way first, or is left to end it alone.
      if (std::optional<FileWritten> done = writer_->Stop(deadline)) {
        Finish(*done, failure, true);
      } else {
        unanswered = queue_.State() == SaveState::Writing;
      }
    }
    // The last chance for the saves not on disk, refused ones included.
    if (!unanswered) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      Start(failure, true, std::max(left, std::chrono::milliseconds(0)));
    }
  } catch (const std::exception&) {
    // A refusal was printed as it came; nobody is left to tell.
  }
  const SaveState ended = queue_.State();
  const std::vector<std::string> lost = queue_.Close().Changes(file_.Document());
  if (lost.empty()) return;
  if (ended == SaveState::LockedOut) {
    PrintRefusal({SaveRefusal::What::LockStaysHeld, path_, 0, ""});
  } else if (unanswered) {
    out_ << "lumora: cannot save settings to " << path_ << ": the disk did not answer in time\n";
  }
  std::string names;
  for (const std::string& change : lost) names += (names.empty() ? "" : ", ") + change;
  out_ << "lumora: not saved: " << names << '\n' << std::flush;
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
    return arith::ToSigned(v.dword);
  }
  void WriteDWord(const std::string& name, std::int32_t value) override {
    file_->Save({path_, name, value, std::nullopt});
  }
  void MergeDWord(const std::string& name, std::int32_t ours,
                  std::optional<std::int32_t> base) override {
    file_->Save({path_, name, ours, base});
  }
  void Flush() override { file_->Flush(); }
  bool Pending() override { return file_->Pending(); }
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
