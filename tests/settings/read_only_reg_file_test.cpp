#include "settings/read_only_reg_file.h"

// The file store exists where there is no registry of the platform.
#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "settings/posix_files.h"
#include "test_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

const char kKey[] = "Software\\Velmoth";

class ReadOnlyRegFileTest : public ::testing::Test {
 protected:
  void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Every name in the folder with its size and change time.
  std::set<std::string> Listing() {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
      struct stat st {};
      ::lstat(e.path().c_str(), &st);
      names.insert(e.path().filename().string() + " " + std::to_string(st.st_size) + " " +
                   std::to_string(st.st_ctim.tv_nsec) + " " + std::to_string(st.st_mtim.tv_sec));
    }
    return names;
  }

  TestFolder folder;
  const fs::path& dir = folder.Path();
  const fs::path file = dir / "settings.reg";
};

TEST_F(ReadOnlyRegFileTest, ReadsTheKeyAsTheStoreWouldAndRefusesWrites) {
  Write(file,
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"
        "\"num\"=dword:0000000c\r\n\"int\"=dword:ffffffff\r\n\"total\"=\"40\"\r\n");
  ReadOnlyRegFile snapshot(file.string());
  EXPECT_EQ(snapshot.Problem(), std::nullopt);
  const std::unique_ptr<RegistryKey> key = snapshot.OpenCurrentUserKey(kKey, false);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ReadDWord("NUM"), 12);
  EXPECT_EQ(key->ReadDWord("int"), -1);
  EXPECT_EQ(key->ValueType("total"), RegValueType::String);
  EXPECT_EQ(key->ValueType("int2"), RegValueType::None);
  EXPECT_THROW(key->WriteDWord("num", 7), SaveError);
  // Only keys the file holds open, whatever create says.
  EXPECT_EQ(snapshot.OpenCurrentUserKey("Software\\Other", true), nullptr);
}

// A file that is not there or cannot be read says why, names the file, and
// holds no key; a FIFO in its place does not hang the read.
TEST_F(ReadOnlyRegFileTest, AFileThatIsNotReadSaysWhy) {
  const struct {
    const char* what;
    void (*make)(const fs::path&);
    const char* problem;
  } cases[] = {
      {"missing", [](const fs::path&) {}, " does not exist"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); },
       " is not a regular file but a directory"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       " is not a regular file but a FIFO"},
      {"too large",
       [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(2000, ';'); },
       " is too large (over 1000 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir / c.what;
    c.make(path);
    ReadOnlyRegFile snapshot(path.string(), 1000);
    EXPECT_EQ(snapshot.Problem(), path.string() + c.problem);
    EXPECT_EQ(snapshot.OpenCurrentUserKey(kKey, true), nullptr);
  }
}

// Reading takes no lock, waits for none, and leaves the folder exactly as it
// was: no lock file made, an old temporary file of a killed writer left for
// the writers to tidy up.
TEST_F(ReadOnlyRegFileTest, ReadingTouchesNothingAndWaitsForNoLock) {
  Write(file,
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"
        "\"num\"=dword:00000009\r\n");
  const fs::path stale = dir / ".settings.reg.Ab3xYz";
  Write(stale, "x");
  const timespec twoMinutesAgo{::time(nullptr) - 120, 0};
  const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
  ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
  const std::set<std::string> before = Listing();
  {
    ReadOnlyRegFile snapshot(file.string());
    ASSERT_NE(snapshot.OpenCurrentUserKey(kKey, true), nullptr);
  }
  EXPECT_EQ(Listing(), before);

  // Another program holds the lock (a wait for it would never end).
  Write(dir / "settings.reg.lock", "");
  Fd lock(::open((dir / "settings.reg.lock").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);
  ReadOnlyRegFile snapshot(file.string());
  EXPECT_EQ(snapshot.OpenCurrentUserKey(kKey, false)->ReadDWord("num"), 9);
}

}  // namespace
}  // namespace lumora

#endif  // _WIN32
