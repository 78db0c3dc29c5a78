#include "app/settings_table.h"
#include "main_window_fixture.h"

namespace lumora {
namespace {

constexpr const char* kKey = "Software\\Velmoth";

class SettingsTest : public MainWindowTest {
 protected:
  std::vector<std::string> WrittenNames(std::size_t from, std::size_t count) const {
    std::vector<std::string> names;
    for (std::size_t i = from; i < from + count && i < registry.WriteLog().size(); ++i) {
      names.push_back(registry.WriteLog()[i].first);
    }
    return names;
  }
};

TEST_F(SettingsTest, EmptyStoreGivesTheDefaultsAndTheFirstSaveWritesAllSixteen) {
  Start();
  EXPECT_EQ(form->LineDelay, 333);
  EXPECT_EQ(form->FigureDelay, 1500);
  EXPECT_EQ(form->Figure.PointCount, 7);
  EXPECT_EQ(form->Figure.EndCount, 128);
  // In the order of the save.
  const std::pair<const char*, std::int32_t> stored[] = {{"int", 333},
                                                         {"num", 7},
                                                         {"total", 128},
                                                         {"bgcolor", 0},
                                                         {"drawcolor", 0x00FF00},
                                                         {"fontcolor", 0xFFFFFF},
                                                         {"int2", 1500},
                                                         {"randomcolor", 1},
                                                         {"shownumber", 1},
                                                         {"pingpong", 0},
                                                         {"randomnew", 1},
                                                         {"framearound", 0},
                                                         {"displaytime", 0},
                                                         {"closeonmove", 0},
                                                         {"closeonclick", 1},
                                                         {"onlyeven", 1}};
  std::vector<std::string> saveOrder;
  for (auto [name, value] : stored) saveOrder.push_back(name);
  EXPECT_EQ(WrittenNames(0, 16), saveOrder);
  for (auto [name, value] : stored) EXPECT_EQ(registry.DWord(kKey, name), value) << name;
}

TEST_F(SettingsTest, StoredValuesAreUsedAndBooleansAreNonZero) {
  registry.SetDWord(kKey, "num", 12);
  registry.SetDWord(kKey, "int", 100);
  registry.SetDWord(kKey, "bgcolor", 0x800000);
  registry.SetDWord(kKey, "randomcolor", 0);
  registry.SetDWord(kKey, "randomnew", 0);
  registry.SetDWord(kKey, "pingpong", 5);
  registry.SetDWord(kKey, "closeonclick", 0);
  Start();
  EXPECT_EQ(form->Figure.PointCount, 12);
  EXPECT_EQ(form->Figure.StartCount, 12);
  EXPECT_EQ(form->Timer1->Interval(), 100u);
  EXPECT_TRUE(form->Figure.PingPong);
  EXPECT_FALSE(form->CloseOnClick);
  EXPECT_EQ(Pixel(500, 500), 0x800000u);
  EXPECT_EQ(Pixel(0, 0), clLime) << "fixed colours draw the border in the line colour";
  backend.Advance(100 * 13 + 1500 + 100 * 15);
  EXPECT_GT(form->Figure.PointCount, 12);
  form->Button3Click();
  EXPECT_EQ(form->Figure.PointCount, 12) << "Stop returns to the stored start count";
}

TEST_F(SettingsTest, ValueOfTheWrongTypeEndsTheLoadAndStartUp) {
  registry.SetValue(kKey, "num", RegValueType::String);
  registry.SetDWord(kKey, "int", 100);   // before num: read
  registry.SetDWord(kKey, "total", 50);  // after num: not read
  registry.SetDWord(kKey, "shownumber", 0);
  Start();
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Invalid data type for 'num'.");
  EXPECT_EQ(form->LineDelay, 100);
  EXPECT_EQ(form->Figure.EndCount, 128);
  EXPECT_TRUE(form->ShowNumber);
  EXPECT_EQ(form->Timer1->Interval(), 0u) << "no Start";
  EXPECT_EQ(form->Cursor(), TCursor::crCross) << "the rest of start-up did not run";
  EXPECT_TRUE(form->Visible()) << "the window still opens";
  EXPECT_TRUE(registry.WriteLog().empty());
}

// The load reads the values in its own order: a value of the wrong type at
// any place leaves every setting after it as it was before the load.
TEST(SettingsLoadOrderTest, AValueOfTheWrongTypeStopsTheLoadAtItsPlace) {
  struct Stored {
    const char* name;
    std::int32_t value;  // differs from the default
  };
  const Stored loadOrder[] = {{"int", 100},
                              {"num", 12},
                              {"total", 50},
                              {"bgcolor", 0x123456},
                              {"int2", 900},
                              {"drawcolor", 0x654321},
                              {"fontcolor", 0x00AA00},
                              {"randomcolor", 0},
                              {"shownumber", 0},
                              {"pingpong", 1},
                              {"randomnew", 0},
                              {"framearound", 1},
                              {"displaytime", 1},
                              {"closeonmove", 1},
                              {"closeonclick", 0},
                              {"onlyeven", 0}};
  for (std::size_t wrong = 0; wrong < std::size(loadOrder); ++wrong) {
    MemoryRegistry store;
    for (const Stored& s : loadOrder) store.SetDWord(kKey, s.name, s.value);
    store.SetValue(kKey, loadOrder[wrong].name, RegValueType::String);
    HeadlessBackend be;
    auto program = CreateProgram(be, store, {"/s"});
    ASSERT_EQ(be.MessageBoxes.size(), 1u) << loadOrder[wrong].name;
    for (std::size_t i = 0; i < std::size(loadOrder); ++i) {
      const Setting& setting = SettingNamed(loadOrder[i].name);
      const std::int32_t expected = i < wrong ? loadOrder[i].value : setting.Value.Default;
      EXPECT_EQ(setting.Field.Get(*Form1), expected)
          << loadOrder[i].name << " with " << loadOrder[wrong].name << " of the wrong type";
    }
  }
}

TEST_F(SettingsTest, ClosingSavesTheStartCountAndEscapeSavesNothing) {
  registry.SetDWord(kKey, "pingpong", 1);
  Start();
  backend.Advance(60000);
  ASSERT_NE(form->Figure.PointCount, 7);
  registry.SetDWord(kKey, "int", 999);  // as if changed elsewhere since
  form->UserKeyPress(27);
  EXPECT_EQ(registry.DWord(kKey, "int"), 999) << "Escape writes nothing";

  HeadlessBackend be;
  auto program = CreateProgram(be, registry, {"/s"});
  program->Run();
  be.Advance(60000);
  ASSERT_NE(Form1->Figure.PointCount, 7);
  registry.RemoveValue(kKey, "num");  // what the close must write back
  Form1->Image1->UserClick();
  EXPECT_TRUE(program->Terminated());
  EXPECT_EQ(registry.DWord(kKey, "num"), 7) << "the start count, not the count on screen";
  EXPECT_EQ(registry.DWord(kKey, "int"), 999) << "loaded by this run and saved back";
}

// A boolean is written as 0 or 1: one stored as another non-zero number
// reads as true and is saved as 1, at the start-up's save or the close's,
// whichever comes first.
TEST_F(SettingsTest, BooleansStoredAsOtherNumbersAreSavedAsOne) {
  for (const char* mode : {"/s", "/c"}) {
    SCOPED_TRACE(mode);
    HeadlessBackend be;
    MemoryRegistry store;
    store.SetDWord(kKey, "randomcolor", 5);
    store.SetDWord(kKey, "closeonclick", 7);
    store.SetDWord(kKey, "onlyeven", -1);
    auto program = CreateProgram(be, store, {mode});
    program->Run();
    if (std::string(mode) == "/s") {
      Form1->Image1->UserClick();
    } else {
      Form1->UserCloseRequest();
    }
    EXPECT_TRUE(program->Terminated());
    EXPECT_EQ(store.DWord(kKey, "randomcolor"), 1);
    EXPECT_EQ(store.DWord(kKey, "closeonclick"), 1);
    EXPECT_EQ(store.DWord(kKey, "onlyeven"), 1);
  }
}

TEST_F(SettingsTest, SpeedKeysWriteOnlyTheLineDelay) {
  Start();
  registry.ClearWriteLog();
  form->UserKeyPress('-');
  ASSERT_EQ(registry.WriteLog().size(), 1u);
  EXPECT_EQ(registry.WriteLog()[0], (std::pair<std::string, std::int32_t>{"int", 500}));
}

TEST_F(SettingsTest, RefusedWriteIsReportedAndStopsThatSave) {
  Start({"/c"});
  registry.ClearWriteLog();
  registry.RefuseWrite("total");
  form->CheckBox7->UserClick();
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Failed to set data for 'total'.");
  EXPECT_EQ(WrittenNames(0, 16), (std::vector<std::string>{"int", "num"}));
  EXPECT_TRUE(form->CloseOnMove) << "the change itself still applies";
}

TEST_F(SettingsTest, UnopenableKeyFailsEverySaveAtItsFirstValue) {
  registry.FailOpen(true);
  Start({"/c"});
  // The value display changed six controls, each handler's save failing for
  // the same cause: one box.
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Failed to set data for 'int'.");
  EXPECT_EQ(form->Cursor(), TCursor::crCross);
  form->Button1->UserClick();
  EXPECT_EQ(form->Timer1->Interval(), 333u) << "the program still works";
}

}  // namespace
}  // namespace lumora

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>

#include "settings/reg_file_backend.h"
#include "test_folder.h"

namespace lumora {
namespace {

// A settings file with a line nobody can read: the readable values are used,
// and the configuration window tells which file and line were not understood.
TEST(SettingsFileTest, UnreadableLinesAreReportedInTheConfigurationWindow) {
  namespace fs = std::filesystem;
  const TestFolder folder;
  const fs::path file = folder.Path() / "settings.reg";
  std::ofstream(file, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"
                                           "\"num\"=dword:0000000c\r\n"
                                           "this is not a registry line\r\n";
  for (const char* mode : {"/c", "/s"}) {
    std::ostringstream warnings;
    RegFileBackend registry(file.string(), warnings);
    HeadlessBackend backend;
    auto program = CreateProgram(backend, registry, {mode});
    EXPECT_EQ(Form1->Figure.StartCount, 12) << mode;
    std::vector<std::string> infos;
    for (const auto& box : backend.MessageBoxes) {
      if (box.Icon == TMessageIcon::Information) infos.push_back(box.Text);
    }
    if (std::string(mode) == "/c") {
      ASSERT_EQ(infos.size(), 1u);
      EXPECT_NE(infos[0].find(file.string() + ":5"), std::string::npos) << infos[0];
    } else {
      EXPECT_TRUE(infos.empty()) << "a screen saver run does not stop for it";
    }
    EXPECT_NE(warnings.str().find(":5"), std::string::npos);
  }
}

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsFileRunTest : public ::testing::Test {
 protected:
  TestFolder folder;
  const fs::path& root = folder.Path();
  const fs::path file = root / "lumora" / "settings.reg";
};

// Many lines nobody can read: the box stays small, standard error gets
// every line.
TEST_F(SettingsFileRunTest, TheBoxOfUnreadableLinesIsBounded) {
  fs::create_directories(file.parent_path());
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n";
  for (int i = 0; i < 50; ++i) text += "garbage line " + std::to_string(i) + "\r\n";
  std::ofstream(file, std::ios::binary) << text;
  std::ostringstream warnings;
  RegFileBackend registry(file.string(), warnings);
  HeadlessBackend backend;
  auto program = CreateProgram(backend, registry, {"/c"});
  ASSERT_FALSE(backend.MessageBoxes.empty());
  const std::string box = backend.MessageBoxes[0].Text;
  EXPECT_EQ(std::count(box.begin(), box.end(), '\n'), 12) << box;
  EXPECT_NE(box.find(":13: line not understood: garbage line 9\n"), std::string::npos) << box;
  EXPECT_EQ(box.find("garbage line 10"), std::string::npos) << box;
  EXPECT_NE(box.find("and 40 more"), std::string::npos) << box;
  const std::string all = warnings.str();
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 50);
  EXPECT_NE(all.find(":53: line not understood: garbage line 49\n"), std::string::npos);
}

// Start-up writes all sixteen values (the value display runs the panel's
// handlers); the file takes them in one replacement, a change of speed in one
// more, and a close that writes back the same values in none.
TEST_F(SettingsFileRunTest, TheFirstStartAndACloseEachReplaceTheFileOnce) {
  std::ostringstream warnings;
  RegFileBackend registry(file.string(), warnings);
  HeadlessBackend backend;
  auto program = CreateProgram(backend, registry, {"/s"});
  EXPECT_EQ(registry.Flushes(), 1u);
  const std::string text = ReadAll(file);
  for (const Setting& setting : Settings()) {
    const std::string name = setting.Value.Name;
    EXPECT_NE(text.find("\"" + name + "\"=dword:"), std::string::npos) << name;
  }
  program->Run();
  backend.Advance(5000);
  EXPECT_EQ(registry.Flushes(), 1u) << "drawing writes nothing";
  Form1->UserKeyPress('+');
  EXPECT_EQ(registry.Flushes(), 2u) << "the speed key's write, at once";
  Form1->Image1->UserClick();
  EXPECT_TRUE(program->Terminated());
  EXPECT_EQ(registry.Flushes(), 2u) << "the close writes back what is stored: nothing to replace";
  EXPECT_TRUE(backend.MessageBoxes.empty());

  // A configuration start with the values stored, then one change.
  HeadlessBackend configBackend;
  auto config = CreateProgram(configBackend, registry, {"/c"});
  EXPECT_LE(registry.Flushes(), 5u);
  const unsigned long before = registry.Flushes();
  Form1->CheckBox7->UserClick();
  EXPECT_EQ(registry.Flushes(), before + 1);
}

// The reported case of a lost write: the file ends in hex data cut off by a
// continuation, and lacks onlyeven. A run and a close must leave every value
// readable, each once.
TEST_F(SettingsFileRunTest, AFileEndingInCutOffHexKeepsEveryValueWritten) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"
                                           "\"int\"=dword:0000014d\r\n\"note\"=hex:00\\\\\r\n";
  for (int run = 0; run < 2; ++run) {
    std::ostringstream warnings;
    RegFileBackend registry(file.string(), warnings);
    HeadlessBackend backend;
    auto program = CreateProgram(backend, registry, {"/s"});
    program->Run();
    Form1->Image1->UserClick();
  }
  const std::string text = ReadAll(file);
  std::ostringstream warnings;
  RegFileBackend registry(file.string(), warnings);
  TRegistry reg(registry);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  for (const Setting& setting : Settings()) {
    const char* name = setting.Value.Name;
    EXPECT_TRUE(reg.ValueExists(name)) << name << "\n" << text;
    const std::string line = "\"" + std::string(name) + "\"=";
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, 1u) << name << "\n" << text;
  }
  EXPECT_NE(text.find("\"note\"=hex:00\\\\"), std::string::npos) << "the unreadable line is kept";
}

// A file, folder or lock the store cannot use: the store's sentence is told
// once on standard error (the store's stream and the program's are one there)
// and in one box at start-up. Each save the problem refuses still shows the
// failed save's box (the start-up's save where the file is not read, and the
// speed key's); the close's goes to standard error, and the click still ends
// the run. Each refused save prints its cause, and what was there is as it
// was. The file holds every value, so that with a lock that is no file the
// start-up's saves change nothing and go through.
TEST_F(SettingsFileRunTest, AStoreProblemIsToldOnceAndEverySaveItRefusesShowsItsBox) {
  std::string stored =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n";
  for (const char* line :
       {"\"int\"=dword:00000064", "\"num\"=dword:00000009", "\"total\"=dword:00000080",
        "\"bgcolor\"=dword:00000000", "\"drawcolor\"=dword:0000ff00",
        "\"fontcolor\"=dword:00ffffff", "\"int2\"=dword:000005dc", "\"randomcolor\"=dword:00000001",
        "\"shownumber\"=dword:00000001", "\"pingpong\"=dword:00000000",
        "\"randomnew\"=dword:00000001", "\"framearound\"=dword:00000000",
        "\"displaytime\"=dword:00000000", "\"closeonmove\"=dword:00000000",
        "\"closeonclick\"=dword:00000001", "\"onlyeven\"=dword:00000001"}) {
    stored += std::string(line) + "\r\n";
  }
  const fs::path dir = file.parent_path();
  const struct {
    const char* name;
    std::function<void()> setup;
    std::string problem;
    fs::path kept;  // what must stay byte for byte as it was
    bool refusedAtStartUp;
  } cases[] = {
      {"a FIFO at the lock",
       [&] {
         std::ofstream(file, std::ios::binary) << stored;
         ASSERT_EQ(::mkfifo((file.string() + ".lock").c_str(), 0600), 0);
       },
       "The lock file " + file.string() + ".lock is not a regular file but a FIFO", file, false},
      {"a file over the bound",
       [&] { std::ofstream(file, std::ios::binary) << stored << std::string(1 << 20, ';'); },
       "The settings file " + file.string() + " is too large (over 1 MiB)", file, true},
      {"a link to /dev/null", [&] { fs::create_symlink("/dev/null", file); },
       "The settings file " + file.string() + " is not a regular file but a character device", file,
       true},
      {"a plain file as the settings folder",
       [&] {
         fs::remove(dir);
         std::ofstream(dir, std::ios::binary) << "not a folder\n";
       },
       "The settings file " + file.string() + " cannot be read (Not a directory)", dir, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.setup();
    const std::string before = ReadAll(c.kept);
    std::ostringstream errors;
    std::streambuf* const old = std::cerr.rdbuf(errors.rdbuf());
    {
      RegFileBackend registry(file.string());
      HeadlessBackend backend;
      auto program = CreateProgram(backend, registry, {"/s"});
      program->Run();
      Form1->UserKeyPress('+');
      Form1->Image1->UserClick();
      EXPECT_TRUE(program->Terminated());
      ASSERT_EQ(backend.MessageBoxes.size(), c.refusedAtStartUp ? 3u : 2u);
      EXPECT_EQ(backend.MessageBoxes[0].Icon, TMessageIcon::Information);
      EXPECT_EQ(backend.MessageBoxes[0].Text.rfind(c.problem, 0), 0u)
          << backend.MessageBoxes[0].Text;
      for (std::size_t i = 1; i < backend.MessageBoxes.size(); ++i) {
        EXPECT_EQ(backend.MessageBoxes[i].Icon, TMessageIcon::Error);
        EXPECT_EQ(backend.MessageBoxes[i].Text, "Failed to set data for 'int'.");
      }
      const std::string told = "lumora: " + backend.MessageBoxes[0].Text + "\n";
      const std::string all = errors.str();
      std::size_t count = 0;
      for (std::size_t at = all.find(told); at != std::string::npos; at = all.find(told, at + 1)) {
        ++count;
      }
      EXPECT_EQ(count, 1u) << all;
      EXPECT_NE(all.find("lumora: cannot save settings to " + file.string() + ": "),
                std::string::npos)
          << "each refused save still prints its cause\n"
          << all;
    }
    std::cerr.rdbuf(old);
    EXPECT_EQ(ReadAll(c.kept), before);
  }
}

// A save the file system refuses: the box says which value, standard error
// says why, and nothing on disk changes. Each case runs in a child process
// with a mount namespace of its own, so that it can mount a small file system.
TEST_F(SettingsFileRunTest, ARefusedSaveShowsTheBoxAndPrintsTheCause) {
  const std::string stored =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"
      "; kept\r\n\"int\"=dword:00000064\r\n\r\n";
  const fs::path dir = file.parent_path();
  auto prepare = [&] {
    fs::create_directories(dir);
    std::ofstream(file, std::ios::binary) << stored;
    std::ofstream(dir / "settings.reg.lock");
  };
  const struct {
    const char* name;
    const char* cause;
    bool mounts;
    std::function<bool()> setup;  // false: not possible here
  } cases[] = {
      {"full disk", "No space left on device", true,
       [&] {
         fs::create_directories(dir);
         if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
         prepare();
         std::ofstream filler(dir / "filler", std::ios::binary);
         const std::string block(4096, 'x');
         for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
         return true;
       }},
      {"read-only file system", "Read-only file system", true,
       [&] {
         fs::create_directories(dir);
         if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
         prepare();
         return ::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
       }},
      {"read-only directory", "Permission denied", false,
       [&] {
         prepare();
         fs::permissions(file, fs::perms(0666));
         fs::permissions(dir, fs::perms(0555));
         // As root the permissions would not refuse anything.
         return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
       }},
  };
  std::string skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(report[0]);
      const bool ns =
          !c.mounts || (::unshare(CLONE_NEWNS) == 0 &&
                        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
      if (!ns || !c.setup()) ::_exit(77);
      std::ostringstream out;
      {
        std::ostringstream warnings;
        RegFileBackend registry(file.string(), warnings);
        HeadlessBackend backend;
        auto program = CreateProgram(backend, registry, {"/c"});
        Form1->CheckBox7->UserClick();
        for (const auto& box : backend.MessageBoxes) out << "box: " << box.Text << "\n";
        out << warnings.str();
      }
      out << (ReadAll(file) == stored ? "file unchanged\n" : "file changed\n");
      for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        out << "in dir: " << e.path().filename().string() << "\n";
      }
      const std::string text = out.str();
      (void)!::write(report[1], text.data(), text.size());
      ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buf[1024];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) {
      text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
      skipped += std::string(" ") + c.name;
      continue;
    }
    // The value display's handlers save at start-up and the click saves
    // again: every save fails at its first value the file lacks (the stored
    // int stays as it is), prints its cause and shows its box: the
    // start-up's one for all its handlers, and the click's.
    const std::string line =
        "lumora: cannot save settings to " + file.string() + ": " + c.cause + "\n";
    std::istringstream lines(text);
    int boxes = 0, causes = 0;
    for (std::string l; std::getline(lines, l);) {
      if (l.rfind("box: ", 0) == 0) {
        EXPECT_EQ(l, "box: Failed to set data for 'num'.");
        ++boxes;
      } else if (l.rfind("lumora: ", 0) == 0) {
        EXPECT_EQ(l + "\n", line);
        ++causes;
      }
    }
    EXPECT_EQ(boxes, 2) << text;
    EXPECT_GE(causes, 2) << text;
    EXPECT_NE(text.find("file unchanged\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("in dir: .settings"), std::string::npos) << "no temporary file left\n"
                                                                 << text;
  }
  // Mounting needs the right to make a mount namespace (root here).
  if (!skipped.empty()) GTEST_SKIP() << "could not be set up here:" << skipped;
}

}  // namespace
}  // namespace lumora
#endif
