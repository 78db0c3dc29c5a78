#include "settings/file_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "exclusive_open.h"
#include "test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace lumora {
namespace {

namespace fs = std::filesystem;
using Status = FileStart::Status;

class FileStartTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (dir / name).u8string(); }
  std::string Write(const char* name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return Path(name);
  }

  TestFolder folder;
  const fs::path& dir = folder.Path();
};

// Up to the bound the file comes whole, byte for byte (CR LF kept); past it,
// its first bytes and the word that there is more.
TEST_F(FileStartTest, ReadsARegularFileUpToTheBound) {
  struct Case {
    std::string content;
    std::size_t bound;
    std::string bytes;
    bool more;
  } cases[] = {
      {"one\r\ntwo\r\n", 100, "one\r\ntwo\r\n", false},
      {"", 100, "", false},
      {"12345", 5, "12345", false},
      {"123456", 5, "12345", true},
      {std::string(200000, 'x'), 70000, std::string(70000, 'x'), true},
  };
  for (const Case& c : cases) {
    const FileStart read = ReadFileStart(Write("text.txt", c.content), c.bound);
    EXPECT_EQ(read.status, Status::Ok) << c.content.size() << " bytes, bound " << c.bound;
    EXPECT_EQ(read.bytes, c.bytes) << c.content.size() << " bytes, bound " << c.bound;
    EXPECT_EQ(read.more, c.more) << c.content.size() << " bytes, bound " << c.bound;
  }
}

TEST_F(FileStartTest, TakesNothingButARegularFile) {
  fs::create_directory(dir / "folder");
  EXPECT_EQ(ReadFileStart(Path("folder"), 100).status, Status::NotRegular);
  EXPECT_EQ(ReadFileStart(Path("nothing"), 100).status, Status::Missing);
#ifndef _WIN32
  // A FIFO without a writer would hold a blocking open for ever; a device
  // would give bytes for ever.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero");
  fs::create_symlink(dir / "nothing", dir / "dangling");
  EXPECT_EQ(ReadFileStart(Path("fifo"), 100).status, Status::NotRegular);
  EXPECT_EQ(ReadFileStart(Path("zero"), 100).status, Status::NotRegular);
  EXPECT_EQ(ReadFileStart(Path("dangling"), 100).status, Status::Missing);
#endif
}

TEST_F(FileStartTest, AFileThatCannotBeReadFails) {
#ifdef _WIN32
  // Held open by another with no sharing: nobody else can open it.
  const std::string path = Write("held.txt", "text");
  const ExclusiveOpen held(fs::u8path(path));
  ASSERT_TRUE(held.IsOpen());
  const FileStart read = ReadFileStart(path, 100);
#else
  // A regular file by its kind whose reading fails, even for root.
  const FileStart read = ReadFileStart("/proc/self/mem", 100);
#endif
  EXPECT_EQ(read.status, Status::Failed);
  EXPECT_TRUE(read.bytes.empty());
}

}  // namespace
}  // namespace lumora
