#pragma once
// A folder of the running test's own, for the files it makes: under the
// system's temporary folder, named after the test and this process, so that
// tests and test programs running side by side never share one. Made empty
// when the fixture is made (open to all users to read and enter, for tests
// that drop to another), removed with all in it when it goes, even folders a
// test took its own rights away from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace lumora {

class TestFolder {
 public:
  TestFolder() : path_(std::filesystem::temp_directory_path() / Name()) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
#ifndef _WIN32
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
#endif
  }
  ~TestFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  static std::string Name() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = static_cast<int>(getpid());
#endif
    std::string name = std::string("lumora-") + test->test_suite_name() + "." + test->name() + "-" +
                       std::to_string(process);
    // A parameterised test's name has slashes.
    for (char& c : name)
      if (c == '/') c = '_';
    return name;
  }

  std::filesystem::path path_;
};

}  // namespace lumora
