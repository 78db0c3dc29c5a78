#include "settings/reg_file_backend.h"

// The file store exists where there is no registry of the platform.
#ifndef _WIN32

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "base/error.h"
#include "error_of.h"
#include "save_rule_cases.h"
#include "settings/posix_files.h"
#include "settings/registry.h"
#include "settings/value_names.h"
#include "test_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kHeader =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

unsigned Mode(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Everything under dir: names, kinds, inodes and contents.
std::string Tree(const fs::path& dir) {
  std::set<std::string> lines;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    std::string line = fs::relative(e.path(), dir).string() + " mode " + std::to_string(st.st_mode);
    if (S_ISREG(st.st_mode))
      line += " inode " + std::to_string(st.st_ino) + " [" + ReadBytes(e.path()) + "]";
    lines.insert(line);
  }
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// What a directory holds besides the settings file and its lock.
std::set<std::string> Leftovers(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "settings.reg" && name != "settings.reg.lock") names.insert(name);
  }
  return names;
}

ino_t Inode(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The settings key of a file, opened as the main window opens it, with the
// file's warnings kept apart.
struct OpenedStore {
  explicit OpenedStore(const fs::path& file) : backend(file.string(), sink), reg(backend) {
    reg.OpenKey(settings::kKeyPath, true);
  }
  std::ostringstream sink;
  RegFileBackend backend;
  TRegistry reg;
};

class RegFileTest : public ::testing::Test {
 protected:
  std::int32_t ReadFresh(const fs::path& path, const std::string& name) {
    std::ostringstream sink;
    RegFileBackend backend(path.string(), sink);
    TRegistry reg(backend);
    EXPECT_TRUE(reg.OpenKey(settings::kKeyPath, false));
    return reg.ReadInteger(name);
  }

  // Open to the unprivileged children of the refusal test.
  TestFolder folder;
  const fs::path& root = folder.Path();
  const fs::path dir = root / "lumora";
  const fs::path file = dir / "settings.reg";
  const fs::path lock = dir / "settings.reg.lock";

  // Another program holding the store's lock: an open file of its own,
  // which flock sets against the store's even in this process.
  void HoldLock(Fd& holder) const {
    holder.Reset(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
  }
  std::ostringstream warnings;
};

TEST_F(RegFileTest, FirstWriteMakesAnExactExportFile) {
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  EXPECT_FALSE(reg.OpenKey(settings::kKeyPath, false));
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  EXPECT_FALSE(fs::exists(dir)) << "opening must not write";
  for (const char* name : settings::kLoadOrder) EXPECT_FALSE(reg.ValueExists(name)) << name;

  reg.WriteInteger("int", 333);
  reg.Flush();
  EXPECT_EQ(ReadBytes(file), kHeader + "\"int\"=dword:0000014d\r\n\r\n");
  reg.WriteBool("pingpong", true);
  reg.Flush();
  EXPECT_EQ(ReadBytes(file),
            kHeader + "\"int\"=dword:0000014d\r\n\"pingpong\"=dword:00000001\r\n\r\n");

  EXPECT_EQ(Mode(dir), 0700u);
  EXPECT_EQ(Mode(file), 0600u);
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"settings.reg", "settings.reg.lock"}))
      << "no temporary file left";
  EXPECT_TRUE(TRegistry(backend).OpenKey(settings::kKeyPath, false));
  EXPECT_EQ(warnings.str(), "");
}

TEST_F(RegFileTest, IntegersRoundTripAsTwosComplementHex) {
  const struct {
    std::int32_t value;
    const char* hex;
  } cases[] = {{0, "00000000"},  {320, "00000140"},       {-1, "ffffffff"},
               {-7, "fffffff9"}, {INT32_MIN, "80000000"}, {INT32_MAX, "7fffffff"}};
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  for (const auto& c : cases) {
    reg.WriteInteger("num", c.value);
    reg.Flush();
    EXPECT_THAT(ReadBytes(file), HasSubstr(std::string("\"num\"=dword:") + c.hex + "\r\n"));
    EXPECT_EQ(ReadFresh(file, "num"), c.value);
  }
}

TEST_F(RegFileTest, HandWrittenValuesReadAsTheRegistryWould) {
  WriteBytes(file, kHeader +
                       "\"num\"=\"12\"\r\n"
                       "\"total\"=hex:0c,00,00,00\r\n"
                       "\"pingpong\"=dword:00000005\r\n"
                       "\"framearound\"=hex(4):00,00,00,00\r\n"
                       "\"INT\"=dword:fffffed4\r\n");
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, false));
  EXPECT_TRUE(reg.ValueExists("num"));
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("num"); }), "Invalid data type for 'num'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("total"); }), "Invalid data type for 'total'");
  EXPECT_TRUE(reg.ReadBool("pingpong"));
  EXPECT_FALSE(reg.ReadBool("framearound"));
  EXPECT_EQ(reg.ReadInteger("int"), -300);
}

TEST_F(RegFileTest, WritesKeepTheRestOfTheFileAndItsMode) {
  const std::string original =
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "; carried over from the office machine\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoth]\n"
      "\"int\"=dword:00000064\n"
      "\"title\"=\"Velmoth \\\"classic\\\"\"\n"
      "\"blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,\\\n"
      "  15,16,17\n"
      "\"colors\"=hex(7):41,00,00,00,00,00\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Other]\n"
      "\"int\"=dword:00000002";
  WriteBytes(file, original);
  fs::permissions(file, fs::perms(0640));
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));

  reg.WriteInteger("int", 7);
  reg.WriteInteger("num", 12);
  reg.Flush();
  std::string expected = original;
  expected.replace(expected.find("dword:00000064"), 14, "dword:00000007");
  const std::string last = "\"colors\"=hex(7):41,00,00,00,00,00\n";
  expected.insert(expected.find(last) + last.size(), "\"num\"=dword:0000000c\n");
  EXPECT_EQ(ReadBytes(file), expected);
  EXPECT_EQ(Mode(file), 0640u);
  EXPECT_EQ(warnings.str(), "");
}

TEST_F(RegFileTest, MalformedLinesAreKeptAndReportedOnceWithFileAndLine) {
  const std::string original = kHeader +
                               "\"int\"=dword:00000140\r\n"
                               "\"num\"=dword:twelve\r\n"
                               "total = 128\r\n"
                               "\"bgcolor\"=dword:00ff0000\r\n\r\n";
  WriteBytes(file, original);
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, false));
  EXPECT_EQ(reg.ReadInteger("int"), 320);
  EXPECT_FALSE(reg.ValueExists("num"));
  EXPECT_EQ(reg.ReadInteger("bgcolor"), 0xff0000);

  const std::string path = file.string();
  EXPECT_THAT(reg.CurrentKey()->Warnings(),
              ElementsAre(path + ":5: value data not understood: \"num\"=dword:twelve",
                          path + ":6: line not understood: total = 128"));
  reg.WriteInteger("num", 12);
  reg.WriteInteger("total", 128);
  EXPECT_TRUE(reg.ValueExists("total"));
  reg.Flush();
  EXPECT_EQ(warnings.str(), path + ":5: value data not understood: \"num\"=dword:twelve\n" + path +
                                ":6: line not understood: total = 128\n");

  std::string expected = original;
  const std::string after = "\"bgcolor\"=dword:00ff0000\r\n";
  expected.insert(expected.find(after) + after.size(),
                  "\"num\"=dword:0000000c\r\n\"total\"=dword:00000080\r\n");
  EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(RegFileTest, AFileThatCannotBeReadLeavesEveryValueMissing) {
  fs::create_directories(file);  // a directory where the file should be
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  EXPECT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  EXPECT_FALSE(reg.ValueExists("int"));
  const std::string problem =
      "The settings file " + file.string() +
      " is not a regular file but a directory: it is not read and not changed.";
  EXPECT_THAT(reg.CurrentKey()->Problems(), ElementsAre(problem));
  EXPECT_THAT(reg.CurrentKey()->Warnings(), ElementsAre()) << "not a line of the file";
  EXPECT_EQ(warnings.str(), "lumora: " + problem + "\n") << "printed once";

  // A named pipe must not hang the reader.
  const fs::path fifo = root / "fifo.reg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  RegFileBackend pipeBackend(fifo.string(), warnings);
  EXPECT_FALSE(TRegistry(pipeBackend).OpenKey(settings::kKeyPath, false));
}

TEST_F(RegFileTest, ReadsSeeOtherWritersAndWritesKeepTheirValues) {
  RegFileBackend first(file.string(), warnings), second(file.string(), warnings);
  TRegistry a(first), b(second);
  ASSERT_TRUE(a.OpenKey(settings::kKeyPath, true));
  ASSERT_TRUE(b.OpenKey(settings::kKeyPath, true));
  EXPECT_FALSE(a.ValueExists("int"));

  // Each burst of writes is seen by the other once it is flushed.
  b.WriteInteger("int", 5);
  b.Flush();
  EXPECT_EQ(a.ReadInteger("int"), 5);
  a.WriteInteger("num", 9);
  a.Flush();
  b.WriteInteger("total", 40);
  b.Flush();
  EXPECT_EQ(a.ReadInteger("total"), 40);
  EXPECT_EQ(b.ReadInteger("num"), 9);
  EXPECT_EQ(ReadFresh(file, "int"), 5);
}

TEST_F(RegFileTest, Utf16ExportsStayUtf16) {
  auto utf16 = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  WriteBytes(file, utf16(kHeader + "\"int\"=dword:00000020\r\n\r\n"));
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, false));
  EXPECT_EQ(reg.ReadInteger("int"), 32);
  reg.WriteInteger("num", 7);
  reg.Flush();
  EXPECT_EQ(ReadBytes(file),
            utf16(kHeader + "\"int\"=dword:00000020\r\n\"num\"=dword:00000007\r\n\r\n"));
}

TEST_F(RegFileTest, ALinkedFileIsUpdatedThroughTheLink) {
  const fs::path real = root / "dotfiles" / "settings.reg";
  WriteBytes(real, kHeader + "\"int\"=dword:00000020\r\n\r\n");
  fs::create_directories(dir);
  fs::create_symlink("../dotfiles/settings.reg", file);
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, false));
  reg.WriteInteger("int", 1);
  reg.Flush();
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadBytes(real), kHeader + "\"int\"=dword:00000001\r\n\r\n");
  EXPECT_TRUE(fs::is_regular_file(dir / "settings.reg.lock")) << "the lock is beside the link";
  EXPECT_FALSE(fs::exists(real.parent_path() / "settings.reg.lock")) << "nor beside its target";
}

std::string Replaced(std::string text, const std::string& token, const std::string& by) {
  for (std::size_t at = text.find(token); at != std::string::npos;
       at = text.find(token, at + by.size())) {
    text.replace(at, token.size(), by);
  }
  return text;
}

// A child process's report, read whole from a pipe.
std::string ReadReport(int fd) {
  std::string out;
  char buf[1024];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

// Drops from root to nobody, so that permissions refuse what they would.
bool DropToNobody() {
  return ::geteuid() != 0 ||
         (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
}

// A settings file, its folder or its lock made hostile: the store neither
// hangs nor loses anything. It names what is wrong with the store as a whole
// when the key is opened; a save that changes nothing still passes where the
// file can be read (a start writes back what it read); a save that changes
// something is refused with a sentence naming the cause; and nothing on disk
// changes. Each case runs in a child process, which may drop to an
// unprivileged user (as root, permissions refuse nothing), limit the size of
// files it writes, or mount a small file system in a mount namespace of its
// own; an alarm turns a hang into a failure.
TEST_F(RegFileTest, HostileFilesFoldersAndLocksRefuseChangesAndLoseNothing) {
  std::string good = kHeader + "; keep me\r\n";
  for (const char* name : settings::kSaveOrder)
    good += "\"" + std::string(name) + "\"=dword:00000001\r\n";
  good += "\r\n";
  // The settings folder as a normal run leaves it.
  auto prepare = [&](const fs::path& d) {
    WriteBytes(d / "settings.reg", good);
    WriteBytes(d / "settings.reg.lock", "");
  };
  auto mountTmpfs = [](const fs::path& d) {
    fs::create_directories(d);
    return ::mount("tmpfs", d.c_str(), "tmpfs", 0, "size=64k") == 0;
  };
  const std::string denied = "The settings cannot be saved to {file}: Permission denied.";
  const std::string notAFile = "The settings file {file} is not a regular file but ";
  const std::string notALock = "The lock file {file}.lock is not a regular file but ";
  const struct {
    const char* name;
    // Prepares the folder d (inside the child); false: not possible here.
    std::function<bool(const fs::path& d)> setup;
    bool mounts;
    bool unprivileged;
    rlim_t fileSizeLimit;
    std::string problem;  // "" when the store is sound
    bool readable;        // the stored values can be read (and written back)
    std::string refusal;  // the sentence of a save that changes the file
  } cases[] = {
      {"read-only folder",
       [&](const fs::path& d) {
         prepare(d);
         fs::permissions(d / "settings.reg", fs::perms(0666));
         fs::permissions(d / "settings.reg.lock", fs::perms(0666));
         fs::permissions(d, fs::perms(0555));
         return true;
       },
       false, true, 0, "", true, denied},
      {"read-only folder without a lock yet",
       [&](const fs::path& d) {
         prepare(d);
         fs::remove(d / "settings.reg.lock");
         fs::permissions(d / "settings.reg", fs::perms(0666));
         fs::permissions(d, fs::perms(0555));
         return true;
       },
       false, true, 0, "", true, denied},
      {"read-only file",
       [&](const fs::path& d) {
         prepare(d);
         fs::permissions(d / "settings.reg", fs::perms(0444));
         fs::permissions(d / "settings.reg.lock", fs::perms(0666));
         fs::permissions(d, fs::perms(0777));
         return true;
       },
       false, true, 0, "", true, denied},
      {"file size limit",
       [&](const fs::path& d) {
         prepare(d);
         return true;
       },
       false, false, 16, "", true, "The settings cannot be saved to {file}: File too large."},
      {"full disk",
       [&](const fs::path& d) {
         if (!mountTmpfs(d)) return false;
         prepare(d);
         std::ofstream filler(d / "filler", std::ios::binary);
         const std::string block(4096, 'x');
         for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
         return true;
       },
       true, false, 0, "", true,
       "The settings cannot be saved to {file}: No space left on device."},
      {"read-only file system",
       [&](const fs::path& d) {
         if (!mountTmpfs(d)) return false;
         prepare(d);
         return ::mount("tmpfs", d.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
       },
       true, false, 0, "", true, "The settings cannot be saved to {file}: Read-only file system."},
      {"directory in place of the file",
       [&](const fs::path& d) {
         prepare(d);
         fs::remove(d / "settings.reg");
         WriteBytes(d / "settings.reg" / "inside", "x");
         return true;
       },
       false, false, 0, notAFile + "a directory: it is not read and not changed.", false, ""},
      {"named pipe in place of the file",
       [&](const fs::path& d) {
         prepare(d);
         fs::remove(d / "settings.reg");
         return ::mkfifo((d / "settings.reg").c_str(), 0600) == 0;
       },
       false, false, 0, notAFile + "a FIFO: it is not read and not changed.", false, ""},
      {"link to /dev/null",
       [&](const fs::path& d) {
         prepare(d);
         fs::remove(d / "settings.reg");
         fs::create_symlink("/dev/null", d / "settings.reg");
         return true;
       },
       false, false, 0, notAFile + "a character device: it is not read and not changed.", false,
       ""},
      {"file in place of the folder",
       [&](const fs::path& d) {
         WriteBytes(d, "not a folder");
         return true;
       },
       false, false, 0,
       "The settings file {file} cannot be read (Not a directory): it is not changed.", false, ""},
      {"named pipe in place of the lock",
       [&](const fs::path& d) {
         prepare(d);
         fs::remove(d / "settings.reg.lock");
         return ::mkfifo((d / "settings.reg.lock").c_str(), 0600) == 0;
       },
       false, false, 0, notALock + "a FIFO: the settings are not saved.", true, ""},
      {"folder in place of the lock",
       [&](const fs::path& d) {
         prepare(d);
         fs::remove(d / "settings.reg.lock");
         fs::create_directories(d / "settings.reg.lock");
         return true;
       },
       false, false, 0, notALock + "a directory: the settings are not saved.", true, ""},
      {"link in place of the lock",
       [&](const fs::path& d) {
         prepare(d);
         fs::remove(d / "settings.reg.lock");
         WriteBytes(d / "elsewhere", "");
         fs::create_symlink("elsewhere", d / "settings.reg.lock");
         return true;
       },
       false, false, 0, notALock + "a symbolic link: the settings are not saved.", true, ""},
      {"file over 1 MiB",
       [&](const fs::path& d) {
         prepare(d);
         fs::resize_file(d / "settings.reg", (1u << 20) + 1);  // the values, then zeros
         return true;
       },
       false, false, 0,
       "The settings file {file} is too large (over 1 MiB): it is not read and not changed.", false,
       ""},
  };

  std::string skipped;
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path caseRoot = root / ("case" + std::to_string(index++));
    fs::create_directories(caseRoot);
    fs::permissions(caseRoot, fs::perms(0755));
    const fs::path d = caseRoot / "lumora";
    const std::string path = (d / "settings.reg").string();
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(report[0]);
      ::alarm(20);
      const bool ns =
          !c.mounts || (::unshare(CLONE_NEWNS) == 0 &&
                        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
      if (!ns || !c.setup(d)) ::_exit(77);
      const std::string before = Tree(caseRoot);
      if (c.fileSizeLimit) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(20);
      }
      if (c.unprivileged && !DropToNobody()) ::_exit(21);
      std::string out;
      std::ostringstream sink;
      {
        RegFileBackend backend(path, sink);
        TRegistry reg(backend);
        reg.OpenKey(settings::kKeyPath, true);
        for (const std::string& p : reg.CurrentKey()->Problems()) out += "problem: " + p + "\n";
        if (reg.ValueExists("int")) {
          out += "read " + std::to_string(reg.ReadInteger("int")) + "\n";
          const std::string error = ErrorOf([&] {
            reg.WriteInteger("int", 1);
            reg.Flush();
          });
          out += "unchanged save: " + (error.empty() ? "passes" : error) + "\n";
        }
        try {
          reg.WriteInteger("int", 7);
          reg.Flush();
          out += "changed save: passes\n";
        } catch (const SaveError& e) {
          out += "changed save: " + std::string(e.what()) + ": " + e.Refusal().Sentence() + "\n";
        }
      }
      out += Tree(caseRoot) == before ? "nothing changed\n" : "something changed\n";
      if (fs::exists("/dev/null.lock")) out += "a lock in /dev\n";
      out += sink.str();
      (void)!::write(report[1], out.data(), out.size());
      ::_exit(0);
    }
    ::close(report[1]);
    const std::string out = ReadReport(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child hung or died\n" << out;
    if (WEXITSTATUS(status) == 77) {
      skipped += std::string(" ") + c.name;
      continue;
    }
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2x: setup failed";

    const std::string problem = Replaced(c.problem, "{file}", path);
    const std::string refusal = Replaced(c.refusal.empty() ? c.problem : c.refusal, "{file}", path);
    std::string expected;
    if (!problem.empty()) expected += "problem: " + problem + "\n";
    if (c.readable) expected += "read 1\nunchanged save: passes\n";
    expected += "changed save: Failed to set data for 'int': " + refusal + "\n";
    expected += "nothing changed\n";
    EXPECT_EQ(out.substr(0, out.find("nothing changed\n") + 16), expected) << out;
    // Standard error names the problem once, and the cause of the refusal.
    if (!problem.empty()) {
      EXPECT_EQ(std::count(out.begin(), out.end(), '\n') -
                    std::count(expected.begin(), expected.end(), '\n'),
                2)
          << out;
      EXPECT_THAT(out, HasSubstr("\nlumora: " + problem + "\n"));
    }
    EXPECT_THAT(out, HasSubstr("\nlumora: cannot save settings to " + path + ": "));
  }
  // Mounting needs the right to make a mount namespace (root here).
  if (!skipped.empty()) GTEST_SKIP() << "could not be set up here:" << skipped;
}

TEST_F(RegFileTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValues = 200;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    children[w] = ::fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      ::close(go[1]);
      char byte;
      while (::read(go[0], &byte, 1) > 0) {
      }  // both start when the parent closes the pipe
      OpenedStore store(file);
      TRegistry& reg = store.reg;
      try {
        // Bursts of a few values, as the program's handlers write them.
        for (int i = 0; i < kValues; ++i) {
          reg.WriteInteger((w ? "b" : "a") + std::to_string(i), w ? -i : i);
          if (i % 7 == 6) reg.Flush();
        }
        reg.Flush();
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, false));
  int missing = 0;
  for (int i = 0; i < kValues; ++i) {
    missing +=
        !reg.ValueExists("a" + std::to_string(i)) || reg.ReadInteger("a" + std::to_string(i)) != i;
    missing +=
        !reg.ValueExists("b" + std::to_string(i)) || reg.ReadInteger("b" + std::to_string(i)) != -i;
  }
  EXPECT_EQ(missing, 0);
  const std::string text = ReadBytes(file);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 2 * kValues + 1);
  EXPECT_EQ(warnings.str(), "");
}

TEST_F(RegFileTest, ABurstOfWritesReachesTheFileOnce) {
  WriteBytes(file, kHeader + "\"int\"=dword:00000001\r\n\r\n");
  const ino_t before = Inode(file);
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  for (std::size_t i = 0; i < settings::kSaveOrder.size(); ++i) {
    reg.WriteInteger(settings::kSaveOrder[i], static_cast<std::int32_t>(i) + 100);
    EXPECT_EQ(reg.ReadInteger(settings::kSaveOrder[i]), static_cast<std::int32_t>(i) + 100)
        << "read back at once";
  }
  EXPECT_EQ(Inode(file), before) << "nothing on disk before the flush";
  EXPECT_EQ(ReadBytes(file), kHeader + "\"int\"=dword:00000001\r\n\r\n");
  EXPECT_EQ(Leftovers(dir), std::set<std::string>{}) << "the pending text has no name";

  reg.Flush();
  reg.Flush();  // nothing pending: nothing written
  EXPECT_EQ(backend.Flushes(), 1u);
  EXPECT_NE(Inode(file), before);
  for (std::size_t i = 0; i < settings::kSaveOrder.size(); ++i) {
    EXPECT_EQ(ReadFresh(file, settings::kSaveOrder[i]), static_cast<std::int32_t>(i) + 100);
  }
  EXPECT_EQ(Leftovers(dir), std::set<std::string>{});
}

// Writing back what the file holds (as every later start does) leaves the
// file alone: no replacement, no new inode; one changed value replaces it.
TEST_F(RegFileTest, ABurstThatChangesNothingLeavesTheFileAlone) {
  WriteBytes(file, kHeader + "\"int\"=dword:00000001\r\n\r\n");
  const ino_t before = Inode(file);
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  reg.WriteInteger("int", 2);
  reg.WriteInteger("int", 1);
  reg.Flush();
  EXPECT_EQ(backend.Flushes(), 0u);
  EXPECT_EQ(Inode(file), before);
  EXPECT_EQ(ReadBytes(file), kHeader + "\"int\"=dword:00000001\r\n\r\n");
  EXPECT_EQ(Leftovers(dir), std::set<std::string>{});
  EXPECT_EQ(reg.ReadInteger("int"), 1);

  reg.WriteInteger("int", 3);
  reg.Flush();
  EXPECT_EQ(backend.Flushes(), 1u);
  EXPECT_NE(Inode(file), before);
  EXPECT_EQ(ReadFresh(file, "int"), 3);
}

// A process killed after a flush keeps that burst; one killed before the
// flush of the next burst loses only that burst.
TEST_F(RegFileTest, AKillAfterTheFlushKeepsTheBurst) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    OpenedStore store(file);
    TRegistry& reg = store.reg;
    for (const char* name : settings::kSaveOrder) reg.WriteInteger(name, 1);
    reg.Flush();
    for (const char* name : settings::kSaveOrder) reg.WriteInteger(name, 2);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  for (const char* name : settings::kSaveOrder) EXPECT_EQ(ReadFresh(file, name), 1) << name;
  EXPECT_EQ(Leftovers(dir), std::set<std::string>{});
}

// A write refused for want of room (a file size limit standing in for a
// full disk) keeps the whole burst: reads still see it, the cause is printed,
// nothing reaches the disk, and once there is room the next save writes every
// value of it. A flush alone does not try again: only a new save does (or the
// store's close), so that a lasting failure is not retried at every flush.
TEST_F(RegFileTest, ARefusedWriteKeepsItsSavesForTheNextSave) {
  RegFileBackend first(file.string(), warnings);
  TRegistry setup(first);
  setup.OpenKey(settings::kKeyPath, true);
  setup.WriteInteger("int", 0);
  setup.Flush();
  const std::string base = ReadBytes(file);
  // Room for three new lines only: the burst of five does not fit.
  const rlim_t limit = base.size() + 3 * std::string("\"total\"=dword:00000000\r\n").size();

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(20);
    std::string out;
    {
      OpenedStore store(file);
      TRegistry& reg = store.reg;
      for (const char* name : {"num", "total", "int2", "drawcolor", "fontcolor"}) {
        reg.WriteInteger(name, 7);
      }
      out += "flush: " + ErrorOf([&] { reg.Flush(); }) + "\n";
      out += "on disk: " + std::string(ReadBytes(file) == base ? "nothing" : "something") + "\n";
      out += "read: " + std::to_string(reg.ReadInteger("fontcolor")) + "\n";
      out += "flush again: " + ErrorOf([&] { reg.Flush(); }) + "\n";
      rl.rlim_cur = RLIM_INFINITY;
      if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(21);
      reg.Flush();
      out += "flush with room: " + std::string(ReadBytes(file) == base ? "nothing" : "something") +
             "\n";
      reg.WriteInteger("int", 0);
      reg.Flush();
      out += store.sink.str();
    }
    (void)!::write(report[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(report[1]);
  const std::string out = ReadReport(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_EQ(out,
            "flush: Failed to set data for 'num'\n"
            "on disk: nothing\n"
            "read: 7\n"
            "flush again: \n"
            "flush with room: nothing\n"
            "lumora: cannot save settings to " +
                file.string() + ": File too large\n");
  for (const char* name : {"num", "total", "int2", "drawcolor", "fontcolor"}) {
    EXPECT_EQ(ReadFresh(file, name), 7) << name;
  }
  EXPECT_EQ(Leftovers(dir), std::set<std::string>{});
}

// The flush itself can fail (here the file was replaced by a directory while
// the burst was pending): the error names the first value the burst changes,
// the cause is printed, nothing is left behind, and the saves stay, to be
// written once the file is back.
TEST_F(RegFileTest, AFailedFlushNamesTheFirstValueItChangesAndKeepsTheSaves) {
  WriteBytes(file, kHeader + "\"int\"=dword:00000001\r\n\r\n");
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  EXPECT_EQ(reg.ReadInteger("int"), 1);
  reg.WriteInteger("int", 1);
  reg.WriteInteger("num", 3);
  fs::remove(file);
  fs::create_directories(file / "inside");
  EXPECT_EQ(ErrorOf([&] { reg.Flush(); }), "Failed to set data for 'num'");
  EXPECT_THAT(warnings.str(), HasSubstr("lumora: cannot save settings to " + file.string() +
                                        ": not a regular file but a directory\n"));
  EXPECT_EQ(Leftovers(dir), std::set<std::string>{});
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  EXPECT_EQ(reg.ReadInteger("num"), 3) << "what was refused is kept";

  // Once the file is back (another program wrote int meanwhile), the next
  // save writes this process's change and keeps the other's.
  fs::remove_all(file);
  WriteBytes(file, kHeader + "\"int\"=dword:00000005\r\n\r\n");
  reg.WriteInteger("int", 1);
  reg.Flush();
  EXPECT_EQ(ReadFresh(file, "int"), 5);
  EXPECT_EQ(ReadFresh(file, "num"), 3);
}

TEST_F(RegFileTest, StaleTemporaryFilesOfOursAreRemovedOnOpen) {
  WriteBytes(file, kHeader + "\"int\"=dword:00000001\r\n\r\n");
  WriteBytes(dir / "settings.reg.lock", "");
  const struct {
    const char* name;
    bool old;
    bool removed;
  } cases[] = {
      {".settings.reg.Ab3xYz", true, true},    // left by a killed writer
      {".settings.reg.Qq7Rr8", false, false},  // a writer may be using it
      {".settings.reg.Ab3xY", true, false},    // not our pattern
      {".settings.reg.Ab3xYzz", true, false}, {".settings.reg.Ab-xYz", true, false},
      {".other.reg.Ab3xYz", true, false},     {"notes.txt", true, false},
  };
  const timespec twoMinutesAgo{::time(nullptr) - 120, 0};
  for (const auto& c : cases) {
    WriteBytes(dir / c.name, "x");
    if (c.old) {
      const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
      ASSERT_EQ(::utimensat(AT_FDCWD, (dir / c.name).c_str(), times, 0), 0);
    }
  }
  RegFileBackend backend(file.string(), warnings);
  TRegistry(backend).OpenKey(settings::kKeyPath, true);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}

// A process saving bursts in a loop, killed at random moments: the file is
// always one complete burst, and no temporary file outlives the process
// (one that lost the race between naming and renaming is removed by the
// next open once it is old).
TEST_F(RegFileTest, KillsWhileSavingLeaveACompleteFileAndNoTemporaryFile) {
  std::mt19937 random(12345);
  constexpr int kRounds = 60;
  int leftBehind = 0;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      OpenedStore store(file);
      TRegistry& reg = store.reg;
      for (std::int32_t burst = 0;; ++burst) {
        for (const char* name : settings::kSaveOrder) reg.WriteInteger(name, burst);
        reg.Flush();
      }
    }
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 30000)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (!fs::exists(file)) continue;  // killed before the first rename
    std::ostringstream sink;
    RegFileBackend backend(file.string(), sink);
    TRegistry reg(backend);
    ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, false)) << "round " << round;
    const std::int32_t burst = reg.ReadInteger("int");
    for (const char* name : settings::kSaveOrder) {
      ASSERT_EQ(reg.ReadInteger(name), burst) << name << ", round " << round;
    }
    EXPECT_EQ(sink.str(), "");
    leftBehind += static_cast<int>(Leftovers(dir).size());
    // Age what is left so that the next open may remove it.
    const timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    for (const std::string& name : Leftovers(dir)) {
      ::utimensat(AT_FDCWD, (dir / name).c_str(), old, 0);
    }
  }
  std::ostringstream sink;
  RegFileBackend backend(file.string(), sink);
  TRegistry(backend).OpenKey(settings::kKeyPath, false);
  // On a loaded machine every round may be killed before its first write
  // made the folder.
  if (fs::exists(dir)) {
    EXPECT_EQ(Leftovers(dir), std::set<std::string>{});
  }
  // A named temporary file for the whole write (as before) was left by about
  // two kills in five; an unnamed one can only be left between naming it and
  // the rename, a few system calls, hit now and then on a loaded machine.
  EXPECT_LT(leftBehind, kRounds / 6) << "temporary files should have no name until the flush";
}

// Puts bytes in place of the file at once, as another process's save does.
void ReplaceFile(const fs::path& path, const std::string& bytes) {
  const fs::path next = path.string() + ".next";
  WriteBytes(next, bytes);
  fs::rename(next, path);
}

// Runs f while no file this process writes may grow past 16 bytes: a full
// disk, for this process alone, that needs no privilege.
template <class F>
void WithoutRoom(F&& f) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto signalBefore = ::signal(SIGXFSZ, SIG_IGN);
  const rlimit tight{16, before.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  f();
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, signalBefore);
}

// The file store, as the save rule's table uses it: the other process
// replaces the file at once, as its save does.
class FileSaveRuleStore : public SaveRuleStore {
 public:
  explicit FileSaveRuleStore(fs::path path) : file(std::move(path)), backend(file.string(), sink) {}
  RegistryBackend& Backend() override { return backend; }
  void Plant(SaveRuleCase::Theirs kind, std::int32_t value) override {
    char line[40] = "";
    if (kind == SaveRuleCase::Theirs::DWord) {
      std::snprintf(line, sizeof line, "\"int\"=dword:%08x\r\n", static_cast<unsigned>(value));
    } else if (kind == SaveRuleCase::Theirs::Text) {
      std::snprintf(line, sizeof line, "\"int\"=\"text\"\r\n");
    }
    ReplaceFile(file, kHeader + line + "\"num\"=dword:00000009\r\n\r\n");
  }
  std::optional<std::int32_t> Stored(const char* name) override {
    std::ostringstream quiet;
    RegFileBackend fresh(file.string(), quiet);
    TRegistry reg(fresh);
    if (!reg.OpenKey(settings::kKeyPath, false) || reg.GetDataType(name) != RegValueType::DWord)
      return std::nullopt;
    return reg.ReadInteger(name);
  }
  void WithoutRoom(const std::function<void()>& f) override { lumora::WithoutRoom(f); }

  fs::path file;
  std::ostringstream sink;
  RegFileBackend backend;
};

TEST_F(RegFileTest, ASaveKeepsWhatAnotherProcessChangedUnlessThisOneChangedItToo) {
  for (const SaveRuleCase& c : kSaveRuleCases) {
    fs::remove_all(dir);
    FileSaveRuleStore store(file);
    RunSaveRuleCase(c, store);
    // Only the refusal is reported.
    if (c.refused == SaveRuleCase::Refused::None) {
      EXPECT_EQ(store.sink.str(), "") << c.what;
    }
  }
}

// The settings of a run as the main window holds them: read from the store,
// and saved whole after each change, as RegLoad and RegSave do.
struct SettingsRun {
  explicit SettingsRun(const fs::path& file) : store(file) {
    for (const char* name : settings::kSaveOrder) values[name] = store.reg.ReadInteger(name);
  }
  void Change(const char* name, std::int32_t value) {
    values[name] = value;
    for (const char* n : settings::kSaveOrder) store.reg.WriteInteger(n, values[n]);
    store.reg.Flush();
  }
  OpenedStore store;
  std::map<std::string, std::int32_t> values;
};

// A configuration window open while a screen saver run changes the speed and
// closes; then the window changes a setting of its own, twice; then the
// other run saves once more. Each change stays.
TEST_F(RegFileTest, TwoRunsOnOneFileKeepEachOthersChanges) {
  std::string text = kHeader;
  for (const char* name : settings::kSaveOrder)
    text += "\"" + std::string(name) + "\"=dword:00000000\r\n";
  WriteBytes(file, text + "\r\n");
  SettingsRun config(file), saver(file);

  saver.Change("int", 100);
  config.Change("displaytime", 1);
  EXPECT_EQ(ReadFresh(file, "int"), 100) << "the window's save keeps the other run's speed";
  config.Change("closeonmove", 1);
  EXPECT_EQ(ReadFresh(file, "int"), 100) << "and its next save too";
  saver.Change("int", 101);
  EXPECT_EQ(ReadFresh(file, "int"), 101);
  EXPECT_EQ(ReadFresh(file, "displaytime"), 1) << "the other run keeps the window's changes";
  EXPECT_EQ(ReadFresh(file, "closeonmove"), 1);
}

// Another process holds the lock for long: reads go on, a save that changes
// nothing needs no lock, and a change is kept (and seen) until the lock is
// free, when the next flush puts it on disk. One note says so.
TEST_F(RegFileTest, ALockHeldElsewhereDelaysChangesButNothingElse) {
  const std::string stored = kHeader + "\"int\"=dword:00000001\r\n\r\n";
  WriteBytes(file, stored);
  Fd holder;
  ASSERT_NO_FATAL_FAILURE(HoldLock(holder));

  RegFileBackend backend(file.string(), warnings, RegFileOptions{std::chrono::milliseconds(50)});
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  EXPECT_EQ(reg.ReadInteger("int"), 1);
  reg.WriteInteger("int", 1);
  reg.Flush();
  EXPECT_EQ(warnings.str(), "") << "nothing to save: the lock was not wanted";

  reg.WriteInteger("int", 2);
  reg.Flush();
  reg.WriteInteger("num", 3);
  reg.Flush();
  EXPECT_EQ(ReadBytes(file), stored);
  EXPECT_EQ(reg.ReadInteger("int"), 2) << "this process sees its own values";
  EXPECT_EQ(reg.ReadInteger("num"), 3);
  EXPECT_EQ(warnings.str(),
            "lumora: " + lock.string() +
                " is locked by another program: the settings are saved once it is free\n");

  holder.Close();
  reg.Flush();
  EXPECT_EQ(ReadFresh(file, "int"), 2);
  EXPECT_EQ(ReadFresh(file, "num"), 3);
  EXPECT_EQ(backend.Flushes(), 1u);
}

// Still locked when the store closes: the change is lost, and says so.
TEST_F(RegFileTest, ALockHeldPastTheEndIsReported) {
  const std::string stored = kHeader + "\"int\"=dword:00000001\r\n\r\n";
  WriteBytes(file, stored);
  Fd holder;
  ASSERT_NO_FATAL_FAILURE(HoldLock(holder));
  {
    RegFileBackend backend(file.string(), warnings, RegFileOptions{std::chrono::milliseconds(20)});
    TRegistry reg(backend);
    ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
    reg.WriteInteger("int", 2);
    reg.Flush();
  }
  EXPECT_EQ(ReadBytes(file), stored);
  EXPECT_THAT(warnings.str(),
              HasSubstr("lumora: cannot save settings to " + file.string() + ": " + lock.string() +
                        " stayed locked by another program\n" + "lumora: not saved: int = 2\n"));
}

// The store that writes in the background, with a lock wait no test could
// sit out: whatever blocks on the lock in the caller's thread hangs the test.
RegFileOptions Background() {
  RegFileOptions options;
  options.background = true;
  options.lockWait = std::chrono::hours(1);
  options.closingLockWait = std::chrono::milliseconds(50);
  return options;
}

// In the background the caller never waits for another program's lock: the
// saves made meanwhile are gathered, at most one write is on its way, and
// once the lock is free the latest values reach the file.
TEST_F(RegFileTest, InTheBackgroundSavesNeverWaitForTheLockAndGather) {
  const std::string stored = kHeader + "\"int\"=dword:00000001\r\n\r\n";
  WriteBytes(file, stored);
  Fd holder;
  ASSERT_NO_FATAL_FAILURE(HoldLock(holder));

  RegFileBackend backend(file.string(), warnings, Background());
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  for (std::int32_t delay = 2; delay <= 200; ++delay) {
    reg.WriteInteger("int", delay);
    reg.WriteInteger("num", delay % 7);
    reg.Flush();
    EXPECT_TRUE(reg.Pending());
  }
  reg.Wait(std::chrono::hours(1));  // returns once the write waits for the lock
  reg.Flush();
  EXPECT_EQ(reg.ReadInteger("int"), 200) << "reads see the saves";
  EXPECT_EQ(ReadBytes(file), stored);
  EXPECT_TRUE(reg.Pending());

  holder.Close();
  for (int round = 0; round < 100 && reg.Pending(); ++round) {
    reg.Wait(std::chrono::seconds(10));
    reg.Flush();
  }
  EXPECT_FALSE(reg.Pending());
  EXPECT_EQ(ReadFresh(file, "int"), 200);
  EXPECT_EQ(ReadFresh(file, "num"), 200 % 7);
  EXPECT_LE(backend.Flushes(), 2u) << "the first write, then all that came meanwhile";
  EXPECT_EQ(warnings.str(), "");
}

// A write that fails in the background is reported at a later flush, by the
// same error and line as in the caller's thread, and its saves stay.
TEST_F(RegFileTest, InTheBackgroundARefusalIsReportedAtALaterFlush) {
  WriteBytes(file, kHeader + "\"int\"=dword:00000001\r\n\r\n");
  RegFileBackend backend(file.string(), warnings, Background());
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  reg.WriteInteger("int", 2);
  fs::remove(file);
  fs::create_directories(file / "inside");
  std::string error;
  for (int round = 0; round < 100 && error.empty() && reg.Pending(); ++round) {
    error = ErrorOf([&] { reg.Flush(); });
    reg.Wait(std::chrono::seconds(10));
  }
  if (error.empty()) error = ErrorOf([&] { reg.Flush(); });
  EXPECT_EQ(error, "Failed to set data for 'int'");
  EXPECT_THAT(warnings.str(), HasSubstr("lumora: cannot save settings to " + file.string() +
                                        ": not a regular file but a directory\n"));
  EXPECT_FALSE(reg.Pending()) << "no new save: nothing to try again";
  EXPECT_EQ(reg.ReadInteger("int"), 2);
}

// When the store closes, what is not on disk gets one last write: it lands
// when the lock is free, and is reported when another program keeps the lock
// past the short wait of the close (never the long one of a save).
TEST_F(RegFileTest, InTheBackgroundTheCloseWritesOrReportsWhatIsLeft) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "free");
    WriteBytes(file, kHeader + "\"int\"=dword:00000001\r\n\r\n");
    Fd holder;
    if (locked) {
      ASSERT_NO_FATAL_FAILURE(HoldLock(holder));
    }
    std::ostringstream sink;
    {
      RegFileBackend backend(file.string(), sink, Background());
      TRegistry reg(backend);
      ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
      reg.WriteInteger("int", 2);
      reg.Flush();
      reg.WriteInteger("int", 3);
    }
    EXPECT_EQ(ReadFresh(file, "int"), locked ? 1 : 3);
    EXPECT_EQ(sink.str().find("stayed locked by another program") != std::string::npos, locked)
        << sink.str();
    EXPECT_EQ(sink.str().find("lumora: not saved: int = 3\n") != std::string::npos, locked)
        << sink.str();
  }
}

// A process that ends by exit() with the store still open (a toolkit ends
// the program so when its display goes away) gives the saves not on disk
// their last write all the same, within the close's wait: they land when
// the lock is free, and are named on standard error when another program
// keeps it.
TEST_F(RegFileTest, AnExitWithTheStoreOpenStillWritesOrNamesWhatIsLeft) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "free");
    WriteBytes(file, kHeader + "\"int\"=dword:00000001\r\n\r\n");
    Fd holder;
    if (locked) {
      ASSERT_NO_FATAL_FAILURE(HoldLock(holder));
    }
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(report[0]);
      ::dup2(report[1], STDERR_FILENO);
      ::alarm(20);
      // Never destroyed: the process ends first (kept where a leak checker
      // finds them).
      static auto* backend = new RegFileBackend(file.string(), std::cerr, Background());
      static auto* reg = new TRegistry(*backend);
      reg->OpenKey(settings::kKeyPath, true);
      reg->WriteInteger("int", 7);
      reg->Flush();
      std::exit(0);
    }
    ::close(report[1]);
    const std::string out = ReadReport(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(ReadFresh(file, "int"), locked ? 1 : 7);
    EXPECT_EQ(out.find("lumora: not saved: int = 7\n") != std::string::npos, locked) << out;
  }
}

// Root saving with a user's HOME (sudo without -H) leaves the user's files
// the user's; a user who cannot keep a file's owner does not replace it.
TEST_F(RegFileTest, OwnersGroupsAndModesAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of another user";
  constexpr uid_t kUser = 65534;
  constexpr gid_t kGroup = 65534;
  auto owner = [](const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return std::string("missing");
    char text[64];
    std::snprintf(text, sizeof text, "%u:%u %o", static_cast<unsigned>(st.st_uid),
                  static_cast<unsigned>(st.st_gid), static_cast<unsigned>(st.st_mode & 07777));
    return std::string(text);
  };
  const std::string stored = kHeader + "\"int\"=dword:00000001\r\n\r\n";
  const struct {
    const char* name;
    std::function<void(const fs::path& home)> setup;
    bool asUser;
    const char* result;  // of a save that changes int
    const char* file;    // owner, group and mode afterwards
    const char* lock;
    const char* folder;
  } cases[] = {
      {"root saves a user's file",
       [&](const fs::path& home) {
         WriteBytes(home / "lumora" / "settings.reg", stored);
         ::chown((home / "lumora").c_str(), kUser, kGroup);
         ::chmod((home / "lumora").c_str(), 0750);
         ::chown((home / "lumora" / "settings.reg").c_str(), kUser, kGroup);
         ::chmod((home / "lumora" / "settings.reg").c_str(), 0640);
       },
       false, "saved", "65534:65534 640", "65534:65534 600", "65534:65534 750"},
      {"root makes the first file in a user's home",
       [&](const fs::path& home) { ::chown(home.c_str(), kUser, kGroup); }, false, "saved",
       "65534:65534 600", "65534:65534 600", "65534:65534 700"},
      {"a user saves root's file",
       [&](const fs::path& home) {
         WriteBytes(home / "lumora" / "settings.reg", stored);
         ::chmod((home / "lumora").c_str(), 0777);
         ::chmod((home / "lumora" / "settings.reg").c_str(), 0666);
       },
       true,
       "Failed to set data for 'int': The settings cannot be saved to {file}: its owner and group "
       "cannot be kept (Operation not permitted).",
       "0:0 666", "65534:65534 600", "0:0 777"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = root / ("home" + std::to_string(index++));
    fs::create_directories(home);
    c.setup(home);
    const fs::path path = home / "lumora" / "settings.reg";
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(report[0]);
      if (c.asUser && !DropToNobody()) ::_exit(21);
      std::string out = "saved";
      {
        std::ostringstream sink;
        RegFileBackend backend(path.string(), sink);
        TRegistry reg(backend);
        reg.OpenKey(settings::kKeyPath, true);
        try {
          reg.WriteInteger("int", 2);
          reg.Flush();
        } catch (const SaveError& e) {
          out = std::string(e.what()) + ": " + e.Refusal().Sentence();
        }
      }
      (void)!::write(report[1], out.data(), out.size());
      ::_exit(0);
    }
    ::close(report[1]);
    const std::string out = ReadReport(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(out, Replaced(c.result, "{file}", path.string()));
    EXPECT_EQ(owner(path), c.file);
    EXPECT_EQ(owner(path.string() + ".lock"), c.lock);
    EXPECT_EQ(owner(path.parent_path()), c.folder);
    EXPECT_EQ(Leftovers(path.parent_path()), std::set<std::string>{});
    EXPECT_EQ(ReadFresh(path, "int"), out == "saved" ? 2 : 1);
  }
}

// A file of exactly the bound is read and can change in place; a save that
// would take it past the bound is refused and leaves it as it is.
TEST_F(RegFileTest, AFileAtTheSizeBoundIsReadButNeverGrowsPastIt) {
  std::string text = kHeader + "\"int\"=dword:00000001\r\n; ";
  text += std::string((std::size_t{1} << 20) - text.size() - 2, 'x') + "\r\n";
  ASSERT_EQ(text.size(), std::size_t{1} << 20);
  WriteBytes(file, text);
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  EXPECT_THAT(reg.CurrentKey()->Problems(), ElementsAre());
  EXPECT_EQ(reg.ReadInteger("int"), 1);
  reg.WriteInteger("int", 2);
  reg.Flush();
  EXPECT_EQ(ReadFresh(file, "int"), 2);

  const std::string before = ReadBytes(file);
  try {
    reg.WriteInteger("num", 3);
    ADD_FAILURE() << "a line was added";
  } catch (const SaveError& e) {
    EXPECT_EQ(e.Value(), "num");
    EXPECT_EQ(e.Refusal(), (SaveRefusal{SaveRefusal::What::WouldGrow, file.string(), 0, "1 MiB"}));
    EXPECT_EQ(e.Refusal().Sentence(),
              "The settings cannot be saved to " + file.string() + ": it would grow over 1 MiB.");
  }
  reg.Flush();
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(SettingsPathTest, FollowsXdgConfigHome) {
  const struct {
    const char* xdg;
    const char* home;
    const char* path;
  } cases[] = {
      {"/cfg", "/home/u", "/cfg/lumora/settings.reg"},
      {nullptr, "/home/u", "/home/u/.config/lumora/settings.reg"},
      {"", "/home/u", "/home/u/.config/lumora/settings.reg"},
      {"relative/cfg", "/home/u", "/home/u/.config/lumora/settings.reg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SettingsPathFor(c.xdg, c.home), c.path) << (c.xdg ? c.xdg : "(unset)");
}

}  // namespace
}  // namespace lumora

#endif  // _WIN32
