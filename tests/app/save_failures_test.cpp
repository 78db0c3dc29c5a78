// A settings store that cannot be written must never trap the user, and
// never hide a failure from the user whose action it concerns: a failed save
// of a user's action shows its box each time, the start-up's saves show one,
// a close of the full-screen run ends it whatever its save does, Escape
// closes a box and then ends the run, and the store's problems are told once
// at start-up in every run mode.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/st.h"
#include "components/application.h"
#include "platform/headless/headless_backend.h"
#include "settings/memory_registry.h"
#include "standard_error.h"

namespace lumora {
namespace {

// A store in memory whose writes and flushes are refused, while a refusal is
// set, for the cause it names, and which reports the problems it is given.
class TroubledStore : public RegistryBackend {
 public:
  std::optional<std::string> WriteRefusal;
  std::optional<std::string> FlushRefusal;
  std::vector<std::string> Problems;
  MemoryRegistry Memory;

  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create) override {
    std::unique_ptr<RegistryKey> key = Memory.OpenCurrentUserKey(path, create);
    if (!key) return nullptr;
    return std::make_unique<Key>(*this, std::move(key));
  }

 private:
  static SaveRefusal Refusal(const std::string& cause) {
    return {SaveRefusal::What::System, "memory", 0, cause};
  }

  class Key : public RegistryKey {
   public:
    Key(TroubledStore& store, std::unique_ptr<RegistryKey> inner)
        : store_(store), inner_(std::move(inner)) {}
    bool ValueExists(const std::string& name) override { return inner_->ValueExists(name); }
    RegValueType ValueType(const std::string& name) override { return inner_->ValueType(name); }
    std::int32_t ReadDWord(const std::string& name) override { return inner_->ReadDWord(name); }
    void WriteDWord(const std::string& name, std::int32_t value) override {
      if (store_.WriteRefusal) throw SaveError(name, Refusal(*store_.WriteRefusal));
      inner_->WriteDWord(name, value);
    }
    void Flush() override {
      if (store_.FlushRefusal) throw SaveError("int", Refusal(*store_.FlushRefusal));
    }
    std::vector<std::string> Problems() override { return store_.Problems; }

   private:
    TroubledStore& store_;
    std::unique_ptr<RegistryKey> inner_;
  };
};

constexpr const char* kKey = "Software\\Velmoth";
const std::string kFailed = "Failed to set data for 'int'.";

class SaveFailuresTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> args) {
    app = CreateProgram(backend, store, ParseCommandLine(args));
    form = Form1;
    app->Run();
  }

  std::size_t ErrorBoxes() const {
    std::size_t n = 0;
    for (const auto& box : backend.MessageBoxes) n += box.Icon == TMessageIcon::Error;
    return n;
  }

  HeadlessBackend backend;
  TroubledStore store;
  std::unique_ptr<TApplication> app;
  TForm1* form = nullptr;
};

// Each save a user's action makes that the store refuses shows its box,
// whether the store refuses the write or the flush, for a cause seen before
// or not: a button press cannot trap anyone.
TEST_F(SaveFailuresTest, EveryRefusedSaveOfAUsersActionShowsItsBox) {
  // One save: a change in the panel, or the speed key, with the store
  // refusing its writes or its flush for a cause, or taking it ("").
  struct Save {
    char action;  // 'c' a check box clicked, '+' the speed key
    std::string writeRefusal;
    std::string flushRefusal;
  };
  const struct {
    const char* name;
    std::vector<Save> saves;
    std::size_t boxes;
  } cases[] = {
      {"the same cause three times",
       {{'c', "disk full", ""}, {'c', "disk full", ""}, {'c', "disk full", ""}},
       3},
      {"a save that goes through in between",
       {{'c', "disk full", ""}, {'c', "", ""}, {'c', "disk full", ""}},
       2},
      {"another cause", {{'c', "disk full", ""}, {'c', "read-only", ""}}, 2},
      {"a refused flush and a refused write, one cause",
       {{'c', "", "disk full"}, {'c', "disk full", ""}, {'c', "", "disk full"}},
       3},
      {"the speed key saves under the same rule",
       {{'c', "disk full", ""}, {'+', "disk full", ""}, {'+', "disk full", ""}},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend be;
    TroubledStore st;
    auto program = CreateProgram(be, st, ParseCommandLine({"/c"}));
    program->Run();
    for (const Save& save : c.saves) {
      st.WriteRefusal.reset();
      st.FlushRefusal.reset();
      if (!save.writeRefusal.empty()) st.WriteRefusal = save.writeRefusal;
      if (!save.flushRefusal.empty()) st.FlushRefusal = save.flushRefusal;
      if (save.action == '+') {
        Form1->UserKeyPress('+');
      } else {
        Form1->CheckBox7->UserClick();
      }
    }
    ASSERT_EQ(be.MessageBoxes.size(), c.boxes);
    for (const auto& box : be.MessageBoxes) {
      EXPECT_EQ(box.Text.rfind("Failed to set data for '", 0), 0u) << box.Text;
    }
    EXPECT_FALSE(program->Terminated());
  }
}

// A click or a move that closes the full-screen run ends it at once, even
// when its save fails: the failure goes to standard error, not into a box
// that would keep the screen until OK, whether the same cause showed a box
// before or not. The configuration window shows its box, modal to the form,
// before it goes.
TEST_F(SaveFailuresTest, ACloseEndsTheRunEvenWhenItsSaveFails) {
  const struct {
    const char* name;
    const char* mode;
    char by;  // 'c' a click, 'm' a move, 'x' the window's close request
    bool causeSeenBefore;
    std::size_t boxes;  // in all, the one seen before included
    bool printed;       // standard error has the failure
  } cases[] = {
      {"click, new cause: no box, standard error", "/s", 'c', false, 0, true},
      {"click, cause seen before: no box, standard error", "/s", 'c', true, 1, true},
      {"move, new cause", "/s", 'm', false, 0, true},
      {"move, cause seen before", "/s", 'm', true, 1, true},
      {"configuration window, new cause: the box, then the end", "/c", 'x', false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend be;
    TroubledStore st;
    st.Memory.SetDWord(kKey, "closeonmove", 1);
    auto program = CreateProgram(be, st, ParseCommandLine({c.mode}));
    program->Run();
    be.Advance(2000);
    st.WriteRefusal = "disk full";
    if (c.causeSeenBefore) {
      Form1->UserKeyPress('-');
      ASSERT_EQ(be.MessageBoxes.size(), 1u);
    }
    bool closedWhileBoxOpen = false;
    be.WhileMessageBoxOpen = [&] { closedWhileBoxOpen = !Form1->Visible(); };
    StandardErrorCatcher errors;
    switch (c.by) {
      case 'm':
        Form1->Image1->UserMouseMove(10, 10);
        Form1->Image1->UserMouseMove(20, 10);
        break;
      case 'c':
        Form1->Image1->UserClick();
        break;
      default:
        Form1->UserCloseRequest();
        break;
    }
    EXPECT_TRUE(program->Terminated());
    EXPECT_FALSE(Form1->Visible());
    EXPECT_EQ(be.MessageBoxes.size(), c.boxes);
    EXPECT_FALSE(closedWhileBoxOpen) << "a box shows while the window is there";
    EXPECT_EQ(errors.Text().find("lumora: " + kFailed) != std::string::npos, c.printed)
        << errors.Text();
  }
}

// The reported trap: at start-up the value display saves six times into a
// store that refuses them all. One box, which Escape closes; the run draws;
// the next Escape ends it.
TEST_F(SaveFailuresTest, AnUnwritableStoreAtStartUpShowsOneBoxAndEscapeGetsOut) {
  store.WriteRefusal = "No space left on device";
  backend.WhileMessageBoxOpen = [&] {
    backend.PressKey(*Form1, 27);
    EXPECT_FALSE(backend.QuitRequested()) << "Escape in the box closes only the box";
  };
  Start({"/s"});
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, kFailed);
  EXPECT_EQ(backend.MessageBoxes[0].ClosedBy, 27);
  EXPECT_FALSE(app->Terminated());
  backend.Advance(2000);
  EXPECT_GT(form->Timer1->Interval(), 0u) << "the run draws";
  backend.PressKey(*form, 27);
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_TRUE(store.Memory.WriteLog().empty());
}

TEST_F(SaveFailuresTest, StoreProblemsShowInOneBoxInEveryRunMode) {
  // A run in a host's window reads no store, so it has no problems to tell.
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool inHostWindow;
    bool told;
  } cases[] = {
      {"full screen", {"/s"}, false, true},
      {"configuration", {"/c"}, false, true},
      {"settings for one run", {"/s", "--points", "9"}, false, true},
      {"a host's window", {"/s"}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend be;
    TroubledStore st;
    st.Problems = {"/home/u/.config/lumora/settings.reg is larger than 1 MiB.",
                   "/home/u/.config/lumora/settings.reg.lock is a FIFO."};
    auto program = CreateProgram(be, st, ParseCommandLine(c.args), c.inHostWindow);
    if (!c.told) {
      EXPECT_TRUE(be.MessageBoxes.empty());
      continue;
    }
    ASSERT_EQ(be.MessageBoxes.size(), 1u);
    EXPECT_EQ(be.MessageBoxes[0].Caption, "Quillaris");
    EXPECT_EQ(be.MessageBoxes[0].Icon, TMessageIcon::Information);
    EXPECT_EQ(be.MessageBoxes[0].Text, st.Problems[0] + "\n" + st.Problems[1]);
  }
}

// A problem of the store told at start-up does not stand for the failed
// save's box: every save it refuses shows that box, the start-up's (once for
// all its handlers) and each speed key's; another cause shows its own.
TEST_F(SaveFailuresTest, AProblemToldAtStartUpLeavesEveryRefusedSaveItsBox) {
  const std::string problem = "/home/u/.config/lumora/settings.reg.lock is a FIFO.";
  // A file that cannot be read refuses every save from the start, the
  // start-up's saves of the loaded values included. A lock that is no file
  // refuses only the saves that change something, so the start-up's saves of
  // the values already stored go through.
  const struct {
    const char* name;
    const char* mode;
    bool refusedFromTheStart;
    std::vector<std::string> saves;  // a speed key each, refused for this cause ("": taken)
    std::size_t errorBoxes;          // after the start-up's
  } cases[] = {
      {"refused from the start, full screen", "/s", true, {problem, problem}, 2},
      {"refused from the start, configuration", "/c", true, {problem}, 1},
      {"start-up saves go through", "/c", false, {problem, problem}, 2},
      {"a save goes through in between", "/s", false, {problem, "", problem, problem}, 3},
      {"another cause shows its own", "/c", true, {problem, "disk full", problem}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend be;
    TroubledStore st;
    st.Memory.SetDWord(kKey, "int", 100);
    st.Problems = {problem};
    if (c.refusedFromTheStart) st.WriteRefusal = problem;
    auto program = CreateProgram(be, st, ParseCommandLine({c.mode}));
    program->Run();
    ASSERT_FALSE(be.MessageBoxes.empty());
    EXPECT_EQ(be.MessageBoxes[0].Icon, TMessageIcon::Information);
    EXPECT_EQ(be.MessageBoxes[0].Text, problem);
    const std::size_t atStart = c.refusedFromTheStart ? 2u : 1u;
    EXPECT_EQ(be.MessageBoxes.size(), atStart)
        << "the start-up's saves show one box when they are refused";
    for (const std::string& refusal : c.saves) {
      st.WriteRefusal.reset();
      if (!refusal.empty()) st.WriteRefusal = refusal;
      Form1->UserKeyPress('+');
    }
    ASSERT_EQ(be.MessageBoxes.size(), atStart + c.errorBoxes);
    for (std::size_t i = 1; i < be.MessageBoxes.size(); ++i) {
      EXPECT_EQ(be.MessageBoxes[i].Icon, TMessageIcon::Error);
      EXPECT_EQ(be.MessageBoxes[i].Text, kFailed);
    }
    EXPECT_FALSE(program->Terminated());
  }
}

}  // namespace
}  // namespace lumora
