#include "settings/reg_file_backend.h"

// The file store exists where there is no registry of the platform.
#ifndef _WIN32

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "base/error.h"
#include "settings/registry.h"
#include "settings/value_names.h"
#include "error_of.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n";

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
    if (S_ISREG(st.st_mode)) line += " inode " + std::to_string(st.st_ino) + " [" + ReadBytes(e.path()) + "]";
    lines.insert(line);
  }
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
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
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "lumora-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(&name[0]), nullptr);
    root = name;
    // Lets the unprivileged children of the refusal test in.
    fs::permissions(root, fs::perms(0755));
    dir = root / "lumora";
    file = dir / "settings.reg";
  }

  void TearDown() override {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root, ec);
  }

  std::int32_t ReadFresh(const fs::path& path, const std::string& name) {
    std::ostringstream sink;
    RegFileBackend backend(path.string(), sink);
    TRegistry reg(backend);
    EXPECT_TRUE(reg.OpenKey(settings::kKeyPath, false));
    return reg.ReadInteger(name);
  }

  fs::path root, dir, file;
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
  EXPECT_EQ(ReadBytes(file), kHeader + "\"int\"=dword:0000014d\r\n\"pingpong\"=dword:00000001\r\n\r\n");

  EXPECT_EQ(Mode(dir), 0700u);
  EXPECT_EQ(Mode(file), 0600u);
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"settings.reg", "settings.reg.lock"})) << "no temporary file left";
  EXPECT_TRUE(TRegistry(backend).OpenKey(settings::kKeyPath, false));
  EXPECT_EQ(warnings.str(), "");
}

TEST_F(RegFileTest, IntegersRoundTripAsTwosComplementHex) {
  const struct {
    std::int32_t value;
    const char* hex;
  } cases[] = {{0, "00000000"},       {320, "00000140"},        {-1, "ffffffff"},
               {-7, "fffffff9"},      {INT32_MIN, "80000000"}, {INT32_MAX, "7fffffff"}};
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
  expected.insert(expected.find(after) + after.size(), "\"num\"=dword:0000000c\r\n\"total\"=dword:00000080\r\n");
  EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(RegFileTest, AFileThatCannotBeReadLeavesEveryValueMissing) {
  fs::create_directories(file);  // a directory where the file should be
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  EXPECT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  EXPECT_FALSE(reg.ValueExists("int"));
  EXPECT_EQ(warnings.str(), file.string() + ": cannot be read: not a regular file\n");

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
  EXPECT_EQ(ReadBytes(file), utf16(kHeader + "\"int\"=dword:00000020\r\n\"num\"=dword:00000007\r\n\r\n"));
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
}

// Each refusal runs in a child process: as root, permissions do not refuse,
// so the child drops to an unprivileged user where they are what refuses;
// the disk-full case limits the size of files the child may write.
TEST_F(RegFileTest, RefusedWriteFailsAndLeavesEverythingAsItWas) {
  const std::string good = kHeader + "; keep me\r\n\"int\"=dword:00000001\r\n\r\n";
  // A settings file and its lock as a normal run leaves them.
  auto prepare = [&](const fs::path& path) {
    WriteBytes(path, good);
    std::ostringstream sink;
    RegFileBackend backend(path.string(), sink);
    TRegistry reg(backend);
    reg.OpenKey(settings::kKeyPath, true);
    reg.WriteInteger("num", 3);
  };
  const struct {
    const char* name;
    std::function<fs::path(const fs::path& caseDir)> setup;  // returns the settings path
    bool unprivileged;
    rlim_t fileSizeLimit;
  } cases[] = {
      {"read-only directory",
       [&](const fs::path& d) {
         const fs::path f = d / "settings.reg";
         prepare(f);
         fs::permissions(f, fs::perms(0666));
         fs::permissions(d / "settings.reg.lock", fs::perms(0666));
         fs::permissions(d, fs::perms(0555));
         return f;
       },
       true, 0},
      {"read-only file",
       [&](const fs::path& d) {
         const fs::path f = d / "settings.reg";
         prepare(f);
         fs::permissions(f, fs::perms(0444));
         fs::permissions(d / "settings.reg.lock", fs::perms(0666));
         fs::permissions(d, fs::perms(0777));
         return f;
       },
       true, 0},
      {"full disk",
       [&](const fs::path& d) {
         prepare(d / "settings.reg");
         return d / "settings.reg";
       },
       false, 16},
      {"directory in place of the file",
       [&](const fs::path& d) {
         prepare(d / "settings.reg");
         fs::remove(d / "settings.reg");
         WriteBytes(d / "settings.reg" / "inside", "x");
         return d / "settings.reg";
       },
       false, 0},
      {"named pipe in place of the file",
       [&](const fs::path& d) {
         prepare(d / "settings.reg");
         fs::remove(d / "settings.reg");
         ::mkfifo((d / "settings.reg").c_str(), 0600);
         return d / "settings.reg";
       },
       false, 0},
      {"file in place of the directory",
       [&](const fs::path& d) {
         WriteBytes(d / "lumora", "not a directory");
         return d / "lumora" / "settings.reg";
       },
       false, 0},
  };

  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path caseDir = root / ("case" + std::to_string(index++));
    fs::create_directories(caseDir);
    fs::permissions(caseDir, fs::perms(0755));
    const fs::path path = c.setup(caseDir);
    const std::string before = Tree(caseDir);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (c.fileSizeLimit) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(20);
      }
      if (c.unprivileged && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(21);
      }
      std::ostringstream sink;
      RegFileBackend backend(path.string(), sink);
      TRegistry reg(backend);
      reg.OpenKey(settings::kKeyPath, true);
      try {
        reg.WriteInteger("int", 7);
      } catch (const Error& e) {
        ::_exit(std::string(e.what()) == "Failed to set data for 'int'" ? 0 : 11);
      } catch (...) {
        ::_exit(12);
      }
      ::_exit(10);  // the write went through
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "child died";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: written, 11: wrong message, 2x: setup failed";
    EXPECT_EQ(Tree(caseDir), before);
  }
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
    missing += !reg.ValueExists("a" + std::to_string(i)) || reg.ReadInteger("a" + std::to_string(i)) != i;
    missing += !reg.ValueExists("b" + std::to_string(i)) || reg.ReadInteger("b" + std::to_string(i)) != -i;
  }
  EXPECT_EQ(missing, 0);
  const std::string text = ReadBytes(file);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 2 * kValues + 1);
  EXPECT_EQ(warnings.str(), "");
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

// Writes refused in the middle of a burst: the values before stay written,
// the cause is printed, and the flush puts exactly those on disk.
TEST_F(RegFileTest, ARefusalInTheMiddleOfABurstKeepsTheValuesBeforeIt) {
  RegFileBackend first(file.string(), warnings);
  TRegistry setup(first);
  setup.OpenKey(settings::kKeyPath, true);
  setup.WriteInteger("int", 0);
  setup.Flush();
  const std::string base = ReadBytes(file);
  // Room for the first three new lines only.
  const rlim_t limit = base.size() + 3 * std::string("\"total\"=dword:00000000\r\n").size();

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(20);
    OpenedStore store(file);
    TRegistry& reg = store.reg;
    std::string out;
    for (const char* name : {"num", "total", "int2", "drawcolor", "fontcolor"}) {
      try {
        reg.WriteInteger(name, 7);
      } catch (const Error& e) {
        out += std::string(e.what()) + "\n";
        break;
      }
    }
    reg.Flush();
    out += store.sink.str();
    (void)!::write(report[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) {
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_EQ(out, "Failed to set data for 'drawcolor'\nlumora: cannot save settings to " +
                     file.string() + ": File too large\n");
  for (const char* name : {"num", "total", "int2"}) EXPECT_EQ(ReadFresh(file, name), 7) << name;
  std::ostringstream sink;
  RegFileBackend after(file.string(), sink);
  TRegistry check(after);
  check.OpenKey(settings::kKeyPath, false);
  EXPECT_FALSE(check.ValueExists("drawcolor"));
  EXPECT_EQ(Leftovers(dir), std::set<std::string>{});
}

// The flush itself can fail (here the file was replaced by a directory while
// the burst was pending): the error names the last value written, the cause
// is printed, and nothing is left behind.
TEST_F(RegFileTest, AFailedFlushIsReportedAtTheLastValueWritten) {
  WriteBytes(file, kHeader + "\"int\"=dword:00000001\r\n\r\n");
  RegFileBackend backend(file.string(), warnings);
  TRegistry reg(backend);
  ASSERT_TRUE(reg.OpenKey(settings::kKeyPath, true));
  reg.WriteInteger("int", 2);
  reg.WriteInteger("num", 3);
  fs::remove(file);
  fs::create_directories(file / "inside");
  EXPECT_EQ(ErrorOf([&] { reg.Flush(); }), "Failed to set data for 'num'");
  EXPECT_THAT(warnings.str(),
              HasSubstr("lumora: cannot save settings to " + file.string() + ": Is a directory\n"));
  EXPECT_EQ(Leftovers(dir), std::set<std::string>{});
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  EXPECT_FALSE(reg.ValueExists("num")) << "what was not flushed is not believed";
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
  EXPECT_EQ(Leftovers(dir), std::set<std::string>{});
  // A named temporary file for the whole write (as before) was left by about
  // two kills in five; an unnamed one can only be left between naming it and
  // the rename, a few system calls, hit now and then on a loaded machine.
  EXPECT_LT(leftBehind, kRounds / 6) << "temporary files should have no name until the flush";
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
  for (const auto& c : cases) EXPECT_EQ(SettingsPathFor(c.xdg, c.home), c.path) << (c.xdg ? c.xdg : "(unset)");
}

}  // namespace
}  // namespace lumora

#endif  // _WIN32
