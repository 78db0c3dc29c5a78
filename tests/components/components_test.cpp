/*
 * Drives the component library through a headless backend, so timers, clicks, closing, density
 * changes and message boxes all happen inside the test without a window system. Most tests make
 * components under a form, set handlers on them, then advance the backend's clock or call the User
 * methods, and compare what was recorded with exact expected lists. Time moves only through
 * Advance, which makes tick times and their order exact. Errors thrown by handlers end up either
 * in the backend's MessageBoxes or on standard error, and a large share of the tests pins down
 * which. The later tests cover layout, tab-free control states, peer lifetime, ownership and line
 * splitting.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "components/application.h"
#include "components/controls.h"
#include "components/form.h"
#include "components/image.h"
#include "components/timer.h"
#include "platform/headless/headless_backend.h"
#include "standard_error.h"

namespace lumora {
namespace {

// The members are initialised in this order because each needs the one before: the application
// keeps to the backend, and the form is made by the application. Destruction runs the other way,
// so the backend is still there while the application goes.
class ComponentTest : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  TApplication app{backend};
  TForm* form = &app.Make<TForm>();
};

// Ticks fall on whole multiples of the interval, counted from the start at 0: advancing by 350
// gives 100, 200 and 300, and the 50 left over gives nothing. An interval of 0 stops the timer, so
// the next 1000 add no tick.
TEST_F(ComponentTest, TimerFiresEveryIntervalUntilStopped) {
  auto* timer = &form->Make<TTimer>();
  std::vector<std::int64_t> fired;
  timer->OnTimer = [&] { fired.push_back(backend.Now()); };
  timer->SetInterval(100);
  backend.Advance(350);
  timer->SetInterval(0);
  backend.Advance(1000);
  EXPECT_EQ(fired, (std::vector<std::int64_t>{100, 200, 300}));
  EXPECT_FALSE(timer->Running());
}

// Had the second assignment of 100 at time 60 restarted the countdown, the first tick would come
// at 160 instead of 100. The change to 50 at time 120 does restart it, giving 170; the clock ends
// at 180, before the next tick at 220.
TEST_F(ComponentTest, AssigningTheSameIntervalKeepsTheCountdownGoing) {
  auto* timer = &form->Make<TTimer>();
  std::vector<std::int64_t> fired;
  timer->OnTimer = [&] { fired.push_back(backend.Now()); };
  timer->SetInterval(100);
  backend.Advance(60);
  timer->SetInterval(100);  // unchanged: no restart
  backend.Advance(60);
  timer->SetInterval(50);  // changed: a fresh countdown from now (120)
  backend.Advance(60);
  EXPECT_EQ(fired, (std::vector<std::int64_t>{100, 170}));
}

// The timers are started in the opposite order to their creation, so the result tells the two
// orders apart. Both are due at 10 and at 20, and b goes first each time, which also shows that
// the order survives a repeat.
TEST_F(ComponentTest, TimersDueTogetherFireInTheOrderTheyStarted) {
  auto* a = &form->Make<TTimer>();
  auto* b = &form->Make<TTimer>();
  std::string order;
  a->OnTimer = [&] { order += 'a'; };
  b->OnTimer = [&] { order += 'b'; };
  b->SetInterval(10);
  a->SetInterval(10);
  backend.Advance(20);
  EXPECT_EQ(order, "baba");
}

TEST_F(ComponentTest, RefusedTimerReportsTheSystemMessage) {
  auto* timer = &form->Make<TTimer>();
  backend.RefuseTimersFrom = 1;
  try {
    timer->SetInterval(10);
    // Reached only if SetInterval did not throw; without it the test would pass when no error came
    // at all.
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Not enough timers available");
  }
}

// Ticks at 5 and 10 raise two different messages, so each gets a box of its own. A full stop is
// added to a message that lacks one and not doubled on a message that has one.
TEST_F(ComponentTest, ErrorsInHandlersAreShownWithTitleAndFullStop) {
  app.Title = "Quillaris";
  auto* timer = &form->Make<TTimer>();
  int runs = 0;
  timer->OnTimer = [&] {
    ++runs;
    throw Error(runs == 1 ? "Division by zero" : "Already ends.");
  };
  // The error is dealt with inside Advance and does not come out of it, so the second tick still
  // runs and the timer stays on.
  timer->SetInterval(5);
  backend.Advance(10);
  ASSERT_EQ(backend.MessageBoxes.size(), 2u);
  EXPECT_EQ(backend.MessageBoxes[0].Caption, "Quillaris");
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Division by zero.");
  EXPECT_EQ(backend.MessageBoxes[0].Icon, TMessageIcon::Error);
  EXPECT_EQ(backend.MessageBoxes[1].Text, "Already ends.");
  EXPECT_TRUE(timer->Running()) << "the program carries on with the state it had";
}

// A handler that fails on every tick must not hold the screen: its box
// shows once for the rest of the run, and standard error counts the rest.
TEST_F(ComponentTest, AnErrorShowsItsBoxOncePerHandlerAndStandardErrorCountsTheRest) {
  StandardErrorCatcher errors;
  auto* timer = &form->Make<TTimer>();
  timer->Name = "Timer1";
  timer->OnTimer = [] { throw Error("Division by zero"); };
  timer->SetInterval(10);
  // Ten ticks: the first shows the box, the other nine are only counted. A line is written when
  // the count reaches 2, 4 and 8, so a handler failing for hours writes few lines.
  backend.Advance(100);
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Division by zero.");
  EXPECT_TRUE(timer->Running()) << "the timer keeps its interval";
  EXPECT_EQ(errors.Text(),
            "lumora: Division by zero. (Timer1.OnTimer, 2 times)\n"
            "lumora: Division by zero. (Timer1.OnTimer, 4 times)\n"
            "lumora: Division by zero. (Timer1.OnTimer, 8 times)\n");
  // The count stands at 10, past the last line written at 8; this call writes the final total.
  app.ReportRepeatedErrors();
  const std::string all = errors.Text();
  // Looks at the last line only, by cutting the text at the last place where the prefix occurs.
  EXPECT_EQ(all.substr(all.rfind("lumora: ")),
            "lumora: Division by zero. (Timer1.OnTimer, 10 times in all)\n");

  // Another error of the same handler, and the same error of another
  // handler, are new: each shows its box once.
  auto* other = &form->Make<TTimer>();
  other->Name = "Timer2";
  other->OnTimer = [] { throw Error("Division by zero"); };
  other->SetInterval(10);
  timer->OnTimer = [] { throw Error("Invalid floating point operation"); };
  // Both timers fail five times each, yet only two boxes are added, as each pair of handler and
  // message is counted separately. The first timer's box comes first, since it was already running
  // when the other started.
  backend.Advance(50);
  ASSERT_EQ(backend.MessageBoxes.size(), 3u);
  EXPECT_EQ(backend.MessageBoxes[1].Text, "Invalid floating point operation.");
  EXPECT_EQ(backend.MessageBoxes[2].Text, "Division by zero.");
}

// The one rule by which an error reaches the user, a row per source: what
// happens, the boxes that show (in order), and what standard error says.
TEST(BoxRuleTest, EachSourceOfAnErrorReachesTheUserByOneRule) {
  // Everything one case needs, built afresh for each row so that error counts and open boxes don't
  // carry over. The components get names because the lines on standard error name the handler,
  // such as Timer1.OnTimer.
  struct Rig {
    HeadlessBackend backend;
    TApplication app{backend};
    TForm* form = &app.Make<TForm>();
    TButton* button = &form->Make<TButton>();
    TEdit* edit = &form->Make<TEdit>();
    TTimer* timer = &form->Make<TTimer>();
    Rig() {
      button->Name = "Button1";
      edit->Name = "Edit1";
      timer->Name = "Timer1";
    }
    // A flush handler that fails with message at every flush, from source.
    void FailingFlush(const std::string& message, ErrorSource source) {
      TApplication::FlushHandler handler;
      // The message is captured by value: the handler is kept by the application and runs after
      // this function has returned, when the reference parameter may no longer refer to anything.
      handler.Flush = [message] { throw Error(message); };
      // The source decides how a failed flush is treated: as Writer it is shown once and then
      // counted, as UserAction it is shown each time.
      handler.Source = [source](const std::exception&) { return source; };
      app.AddFlushHandler(std::move(handler));
    }
  };
  const struct {
    const char* name;
    std::function<void(Rig&)> run;
    std::vector<std::string> boxes;
    std::string standardError;
  } cases[] = {
      {"a user's action shows its box each time",
       [](Rig& r) {
         r.button->OnClick = [] { throw Error("Floating point division by zero"); };
         for (int i = 0; i < 3; ++i) r.button->UserClick();
       },
       {"Floating point division by zero.", "Floating point division by zero.",
        "Floating point division by zero."},
       ""},
      {"a user's action shows a message once, however many handlers it set off raise it",
       [](Rig& r) {
         // One click raises the same message three times: twice through the edit's handler, as the
         // text becomes 1 and then 2, and once from the click handler itself. They all belong to
         // one action, so one box shows.
         r.edit->OnChange = [] { throw Error("Failed to set data for 'int'"); };
         r.button->OnClick = [&r] {
           r.edit->SetText("1");
           r.edit->SetText("2");
           throw Error("Failed to set data for 'int'");
         };
         r.button->UserClick();
       },
       {"Failed to set data for 'int'."},
       ""},
      {"a timer shows its box once, then standard error counts it",
       [](Rig& r) {
         r.timer->OnTimer = [] { throw Error("Division by zero"); };
         r.timer->SetInterval(10);
         // Eight ticks: a box for the first, then lines at 2, 4 and 8.
         r.backend.Advance(80);
       },
       {"Division by zero."},
       "lumora: Division by zero. (Timer1.OnTimer, 2 times)\n"
       "lumora: Division by zero. (Timer1.OnTimer, 4 times)\n"
       "lumora: Division by zero. (Timer1.OnTimer, 8 times)\n"},
      {"a store refusing again shows its box once, then standard error counts it",
       [](Rig& r) {
         r.FailingFlush("Failed to set data for 'int'", ErrorSource::Writer);
         // The first flush shows the box and the second writes the line for 2 times. The third is
         // counted silently, as the next line would come at 4.
         for (int i = 0; i < 3; ++i) r.app.Flush();
       },
       {"Failed to set data for 'int'."},
       "lumora: Failed to set data for 'int'. (Flush, 2 times)\n"},
      {"a store's refusal of a user's save is that action's: it shows each time",
       [](Rig& r) {
         r.FailingFlush("Failed to set data for 'int'", ErrorSource::UserAction);
         // The button has no click handler; the error comes from the flush that follows each
         // click, so three clicks give three boxes.
         for (int i = 0; i < 3; ++i) r.button->UserClick();
       },
       {"Failed to set data for 'int'.", "Failed to set data for 'int'.",
        "Failed to set data for 'int'."},
       ""},
      {"errors that come while a box is open show when it closes, in order",
       [](Rig& r) {
         r.button->OnClick = [] { throw Error("Floating point division by zero"); };
         // The tick at 10 sees the interval 10, changes it to 15 and throws; the tick at 25 stops
         // the timer and throws the other message. Both fall within the 100 advanced while the
         // click's box is open, so both have to wait and then show in the order they came.
         r.timer->OnTimer = [&r] {
           if (r.timer->Interval() == 10) {
             r.timer->SetInterval(15);
             throw Error("Not enough timers available");
           }
           r.timer->SetInterval(0);
           throw Error("Division by zero");
         };
         r.backend.WhileMessageBoxOpen = [&r] {
           r.backend.WhileMessageBoxOpen = nullptr;
           r.timer->SetInterval(10);
           r.backend.Advance(100);
         };
         r.button->UserClick();
       },
       {"Floating point division by zero.", "Not enough timers available.", "Division by zero."},
       ""},
      {"after Terminate errors go to standard error, those waiting for a box too",
       [](Rig& r) {
         // This error is raised while the click's box is open and waits for its turn. Terminate
         // comes before that box closes, so it is written to standard error instead. The second
         // click's error follows it there without a box, which gives the two lines in this order.
         r.timer->OnTimer = [&r] {
           r.timer->SetInterval(0);
           throw Error("Division by zero");
         };
         r.backend.WhileMessageBoxOpen = [&r] {
           r.timer->SetInterval(10);
           r.backend.Advance(10);
           r.app.Terminate();
         };
         r.button->OnClick = [] { throw Error("Failed to set data for 'int'"); };
         r.button->UserClick();
         r.button->UserClick();
       },
       {"Failed to set data for 'int'."},
       "lumora: Division by zero.\nlumora: Failed to set data for 'int'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the rig, so it is in place before the application is made and goes only
    // after the application has gone.
    StandardErrorCatcher errors;
    Rig rig;
    c.run(rig);
    std::vector<std::string> boxes;
    for (const auto& box : rig.backend.MessageBoxes) boxes.push_back(box.Text);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(errors.Text(), c.standardError);
  }
}

// Showing a box can fail (the window system refuses it): the error is left
// on standard error, and nothing is thrown past the handler's dispatch.
TEST_F(ComponentTest, ABoxThatCannotShowLeavesItsMessageOnStandardError) {
  StandardErrorCatcher errors;
  // The hook runs as part of showing the box, so throwing here makes the showing itself fail.
  backend.WhileMessageBoxOpen = [] { throw std::runtime_error("no display"); };
  auto* button = &form->Make<TButton>();
  button->OnClick = [] { throw Error("Division by zero"); };
  button->UserClick();
  button->UserClick();
  // Clicks are user actions, so the second failure is written in full again and not merged into a
  // count. The reason the box failed is added in brackets.
  EXPECT_EQ(errors.Text(),
            "lumora: Division by zero. (no box could show it: no display)\n"
            "lumora: Division by zero. (no box could show it: no display)\n");
  // The failed box must not stay marked as open, or later errors could go on waiting for it to
  // close.
  EXPECT_FALSE(backend.MessageBoxOpen());
}

// Work held back by handlers (the settings store's writes) is flushed once
// the outermost handler returns, and before an error box waits for the user;
// a flush that fails is reported like a handler.
TEST_F(ComponentTest, FlushHandlersRunAfterTheOutermostHandlerAndBeforeAnErrorBox) {
  std::vector<std::string> events;
  app.AddFlushHandler([&] { events.push_back("flush"); });
  auto* edit = &form->Make<TEdit>();
  edit->OnChange = [&] {
    // The control already holds the new text when its handler runs. The nested call for an empty
    // text ends there, because the text "0" is not empty.
    events.push_back("change " + edit->Text());
    if (edit->Text().empty()) edit->SetText("0");  // runs the handler again, nested
  };
  edit->SetText("12");
  EXPECT_EQ(events, (std::vector<std::string>{"change 12", "flush"}));
  events.clear();
  edit->SetText("");
  // The nested handler's return does not flush; one flush follows when the outer one is done.
  EXPECT_EQ(events, (std::vector<std::string>{"change ", "change 0", "flush"}));

  events.clear();
  auto* timer = &form->Make<TTimer>();
  timer->OnTimer = [&] {
    events.push_back("tick");
    throw Error("Failed to set data for 'total'");
  };
  backend.WhileMessageBoxOpen = [&] { events.push_back("box"); };
  timer->SetInterval(10);
  backend.Advance(10);
  timer->SetInterval(0);
  // The first flush comes before the box, so held-back work is not delayed by a user who leaves
  // the box open. The second comes after the box has closed.
  EXPECT_EQ(events, (std::vector<std::string>{"tick", "flush", "box", "flush"}));

  app.AddFlushHandler([] { throw Error("Failed to set data for 'onlyeven'"); });
  backend.MessageBoxes.clear();
  // Calls the flush directly, outside any handler; the failure becomes a box and does not reach
  // the caller.
  app.Flush();
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Failed to set data for 'onlyeven'.");
}

// The handler depends on the client area, not on the outer bounds. The frame takes 8 of the width
// and 27 of the height, so an outer 200 x 100 leaves 192 x 73. Taking the frame away grows the
// client area to 200 wide at the same outer size, and that counts as a resize.
TEST_F(ComponentTest, ResizeFiresOnlyWhenTheClientSizeChanges) {
  int resizes = 0;
  form->OnResize = [&] { ++resizes; };
  form->SetBounds(10, 10, 200, 100);
  EXPECT_EQ(resizes, 1);
  form->SetBounds(10, 10, 200, 100);  // same bounds
  form->SetBounds(50, 60, 200, 100);  // moved only
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(form->ClientWidth(), 200 - 8);
  EXPECT_EQ(form->ClientHeight(), 100 - 27);
  form->SetBorderStyle(TBorderStyle::bsNone);  // the frame goes, the outer size stays
  EXPECT_EQ(resizes, 2);
  EXPECT_EQ(form->Width(), 200);
  EXPECT_EQ(form->ClientWidth(), 200);
  form->SetBorderStyle(TBorderStyle::bsNone);
  EXPECT_EQ(resizes, 2);
}

TEST_F(ComponentTest, ResizeHandlerSeesTheNewSizeAndMayResizeAgain) {
  form->SetBorderStyle(TBorderStyle::bsNone);
  std::vector<std::int32_t> widths;
  // The first run sees 100 and asks for 300; the nested run sees 300 and asks for the same size,
  // which changes nothing and so ends the recursion.
  form->OnResize = [&] {
    widths.push_back(form->ClientWidth());
    form->SetClientSize(300, 300);  // nested resize once, then no change
  };
  form->SetClientSize(100, 100);
  EXPECT_EQ(widths, (std::vector<std::int32_t>{100, 300}));
}

// The typical frame every backend without a frame of its own to ask
// reckons with, as a form of the designed outer size 550 x 340 sees it.
TEST_F(ComponentTest, TypicalFrameGivesTheClientAreaOfEachBorderStyle) {
  // The client area is the outer size less the insets: 550 - 4 - 4 = 542 and 340 - 23 - 4 = 313.
  // Without a border nothing is taken off.
  const struct {
    TBorderStyle style;
    std::int32_t left, top, right, bottom;
    std::int32_t clientWidth, clientHeight;
  } cases[] = {
      {TBorderStyle::bsNone, 0, 0, 0, 0, 550, 340},
      {TBorderStyle::bsSingle, 4, 23, 4, 4, 542, 313},
      {TBorderStyle::bsSizeable, 4, 23, 4, 4, 542, 313},
  };
  for (const auto& c : cases) {
    const TFrameInsets in = TypicalFrameInsets(c.style);
    EXPECT_EQ((std::array<std::int32_t, 4>{in.Left, in.Top, in.Right, in.Bottom}),
              (std::array<std::int32_t, 4>{c.left, c.top, c.right, c.bottom}))
        << static_cast<int>(c.style);
    form->SetBorderStyle(c.style);
    form->SetBounds(0, 0, 550, 340);
    EXPECT_EQ(form->ClientWidth(), c.clientWidth) << static_cast<int>(c.style);
    EXPECT_EQ(form->ClientHeight(), c.clientHeight) << static_cast<int>(c.style);
  }
}

TEST_F(ComponentTest, DesignedBoundsAndFontsFollowTheFormsDensity) {
  auto* box = &form->Make<TGroupBox>();
  // Make only gives the form ownership; a control belongs to the form's layout, and follows its
  // density, once it has a parent there.
  box->SetParent(form);
  box->SetDesignBounds(1, 3, 10, 10);
  auto* button = &form->Make<TButton>();
  button->SetDesignBounds(5, 5, 75, 25);  // no form yet: 96 pixels per inch
  TFont font;
  font.Height = 13;
  button->SetDesignFont(font);
  EXPECT_EQ(button->Width(), 75);
  int resizes = 0;
  form->OnResize = [&] { ++resizes; };

  // At 150 %: each edge to the nearest pixel, halves away from zero.
  form->UserDpiChanged(144, TRect{0, 0, 300, 200});
  EXPECT_EQ(resizes, 1) << "one resize, for the size and the density together";
  // The design edges 1, 3, 11 and 13 times 1.5 are 1.5, 4.5, 16.5 and 19.5, which round to 2, 5,
  // 17 and 20.
  EXPECT_EQ(
      (TRect{box->Left(), box->Top(), box->Left() + box->Width(), box->Top() + box->Height()}),
      (TRect{2, 5, 17, 20}));
  EXPECT_EQ(button->Width(), 75) << "outside the form it keeps 96";

  // Put into the form, it takes the form's density (left, top, width and
  // height below), and keeps its design through bounds set in device
  // pixels.
  button->SetParent(box);
  // Edges are scaled, not sizes: left 5 becomes 7.5 and then 8, right 80 becomes 120, so the width
  // is 112, where scaling 75 itself would give 113. The font height 13 becomes 19.5 and then 20.
  EXPECT_EQ((TRect{button->Left(), button->Top(), button->Width(), button->Height()}),
            (TRect{8, 8, 112, 37}));
  EXPECT_EQ(button->Font().Height, 20);
  button->SetBounds(0, 0, 1, 1);
  form->UserDpiChanged(192, TRect{0, 0, 300, 200});
  EXPECT_EQ(resizes, 2) << "a new density lays the form out again at the same size";
  EXPECT_EQ((TRect{button->Left(), button->Top(), button->Width(), button->Height()}),
            (TRect{10, 10, 150, 50}));
  EXPECT_EQ(button->Font().Height, 26);
  EXPECT_EQ(form->PixelsPerInch(), 192);
}

// Position and size must match exactly: a form moved by one pixel, one pixel too narrow or one
// pixel too tall does not cover the screen, nor does a form with a border at the very same bounds.
TEST_F(ComponentTest, OnlyABorderlessFormAtTheCornerWithTheScreensSizeCoversIt) {
  const TSize screen{800, 600};
  struct Case {
    TBorderStyle border;
    TRect bounds;
    bool covers;
  };
  const Case cases[] = {
      {TBorderStyle::bsNone, {0, 0, 800, 600}, true},
      {TBorderStyle::bsSingle, {0, 0, 800, 600}, false},
      {TBorderStyle::bsSizeable, {0, 0, 800, 600}, false},
      {TBorderStyle::bsNone, {1, 0, 801, 600}, false},
      {TBorderStyle::bsNone, {0, 1, 800, 601}, false},
      {TBorderStyle::bsNone, {0, 0, 799, 600}, false},
      {TBorderStyle::bsNone, {0, 0, 800, 601}, false},
  };
  for (const Case& c : cases) {
    form->SetBorderStyle(c.border);
    // The table holds edges, while SetBounds takes a width and a height.
    form->SetBounds(c.bounds.left, c.bounds.top, c.bounds.Width(), c.bounds.Height());
    EXPECT_EQ(form->CoversScreen(screen), c.covers) << "case " << &c - cases;
  }
}

// Setting the text it already has does not run the handler, so the second "12" is not seen. The
// empty text is seen before the "0" that the handler puts in its place.
TEST_F(ComponentTest, EditRunsItsHandlerOnlyOnChangeAndNestedFromItself) {
  auto* edit = &form->Make<TEdit>();
  std::vector<std::string> seen;
  edit->OnChange = [&] {
    seen.push_back(edit->Text());
    if (edit->Text().empty()) edit->SetText("0");
  };
  edit->SetText("12");
  edit->SetText("12");
  edit->SetText("");
  EXPECT_EQ(seen, (std::vector<std::string>{"12", "", "0"}));
  EXPECT_EQ(edit->Text(), "0");
}

// OnClick follows each change of state, whether it comes from code or from the user; setting the
// state the box already has does not count. With AllowGrayed a click goes from unchecked to grayed
// and then to checked, so the count reaches 4.
TEST_F(ComponentTest, CheckBoxStatesAndClicks) {
  auto* box = &form->Make<TCheckBox>();
  int clicks = 0;
  box->OnClick = [&] { ++clicks; };
  box->SetChecked(false);
  EXPECT_EQ(clicks, 0);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box->UserClick();
  EXPECT_EQ(box->State(), TCheckBoxState::cbUnchecked);
  box->AllowGrayed = true;
  box->UserClick();
  EXPECT_EQ(box->State(), TCheckBoxState::cbGrayed);
  box->UserClick();
  EXPECT_EQ(box->State(), TCheckBoxState::cbChecked);
  EXPECT_EQ(clicks, 4);
  box->SetEnabled(false);
  box->UserClick();
  EXPECT_EQ(clicks, 4) << "a disabled box ignores the user";
}

TEST_F(ComponentTest, ClosingTheMainFormRunsOnCloseAndEndsTheLoop) {
  int closes = 0;
  form->OnClose = [&] {
    ++closes;
    throw Error("Failed to set data for 'int'");
  };
  // Run returns with this backend and leaves the form shown, so the test can make the close
  // request itself.
  app.Run();
  EXPECT_TRUE(form->Visible());
  form->UserCloseRequest();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form->Visible()) << "a failing close handler must not keep the window open";
  EXPECT_TRUE(app.Terminated());
  EXPECT_TRUE(backend.QuitRequested());
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
}

TEST_F(ComponentTest, TerminateStopsTheTimers) {
  auto* timer = &form->Make<TTimer>();
  int fired = 0;
  timer->OnTimer = [&] { ++fired; };
  timer->SetInterval(10);
  // The timer is started but not yet due, so a count of 0 shows that Terminate stops timers
  // already under way.
  app.Terminate();
  backend.Advance(100);
  EXPECT_EQ(fired, 0);
}

TEST_F(ComponentTest, ColorDialogOpensOnTheColourItReturnedLast) {
  auto* dialog = &form->Make<TColorDialog>();
  // One answer per opening: a colour stands for a choice, and nullopt for a cancelled dialog,
  // which makes Execute return false and leaves Color as it was.
  backend.ColorDialogAnswers = {TColorValue{0x123456}, std::nullopt};
  EXPECT_TRUE(dialog->Execute());
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(backend.ColorDialogOpenedWith, (std::vector<TColorValue>{clBlack, 0x123456}));
  EXPECT_EQ(dialog->Color, 0x123456u);
}

// A backend whose peers log when they go, as a toolkit's widgets would.
class PeerLoggingBackend : public HeadlessBackend {
 public:
  // Peers write here from their destructors through a reference, so the backend must outlive the
  // application that holds them.
  std::vector<std::string> Freed;
  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
    struct Peer : ControlPeer {
      // The name is copied when the peer is made, so a control has to be named before that for the
      // log to show it.
      Peer(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
      ~Peer() override { log_.push_back(name_); }
      void Changed(Prop) override {}
      std::vector<std::string>& log_;
      std::string name_;
    };
    return std::make_unique<Peer>(Freed, control.Name);
  }
};

TEST(ComponentLifetimeTest, ChildPeersGoBeforeTheirContainers) {
  PeerLoggingBackend backend;
  {
    // The inner scope ends the application's life while the backend and its log remain to be
    // checked.
    TApplication app(backend);
    auto* form = &app.Make<TForm>();
    form->Name = "form";
    // Created in an order that frees the containers first.
    auto* box = &app.Make<TGroupBox>();
    box->Name = "box";
    box->SetParent(form);
    auto* button = &form->Make<TButton>();
    button->Name = "button";
    button->SetParent(box);
    form->Show();
  }
  // Peers go from the innermost outwards, following parents and not owners: the box is owned by
  // the application, the button by the form.
  EXPECT_EQ(backend.Freed, (std::vector<std::string>{"button", "box", "form"}));
}

// An image's peer that takes no lines itself gets a line as the boxes the
// canvas reports for it.
TEST(ComponentImageTest, APeerHearsALineAsTheCanvasBoxesUnlessItTakesLines) {
  struct BoxPeer : ControlPeer {
    explicit BoxPeer(std::vector<TRect>& boxes) : boxes_(boxes) {}
    void Changed(Prop) override {}
    void Invalidate(const TRect& rect) override { boxes_.push_back(rect); }
    std::vector<TRect>& boxes_;
  };
  struct BoxBackend : HeadlessBackend {
    std::vector<TRect> Boxes;
    std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
      // Only the image gets a peer, so the boxes recorded come from it alone.
      if (!dynamic_cast<TImage*>(&control)) return nullptr;
      return std::make_unique<BoxPeer>(Boxes);
    }
  };
  BoxBackend backend;
  TApplication app(backend);
  auto* form = &app.Make<TForm>();
  auto* image = &form->Make<TImage>();
  image->SetParent(form);
  image->SetBounds(0, 0, 300, 200);
  image->Picture.Bitmap.SetSize(300, 200);
  form->Show();
  // Drops whatever was reported while the form was being shown, leaving just the line.
  backend.Boxes.clear();
  image->Canvas().MoveTo(10, 190);
  image->Canvas().LineTo(290, 5);

  // Draws the same line on a plain canvas of the same size and takes the boxes it reports as the
  // expected ones, so the test does not fix how a line is divided. The last check makes sure that
  // it is divided at all.
  Raster raster(300, 200, clBlack);
  TCanvas canvas(raster);
  std::vector<TRect> expected;
  canvas.OnChanged = [&](const TRect& r) { expected.push_back(r); };
  canvas.MoveTo(10, 190);
  canvas.LineTo(290, 5);
  EXPECT_EQ(backend.Boxes, expected);
  EXPECT_GT(expected.size(), 1u);
}

// A component whose constructor fails after its base part was made.
class FailingComponent : public TComponent {
 public:
  // The base part has already been built with the owner when the throw comes, so the language runs
  // the base destructor but not this class's own.
  explicit FailingComponent(TComponent* owner) : TComponent(owner) {
    throw std::runtime_error("cannot be made");
  }
};

// An entry left behind for the failed component would point to freed memory, and the owner would
// come upon it when it frees its components.
TEST(ComponentLifetimeTest, AConstructorThatThrowsLeavesItsOwnerAsItWas) {
  TComponent owner(nullptr);
  TComponent& first = owner.Make<TComponent>();
  EXPECT_THROW(owner.Make<FailingComponent>(), std::runtime_error);
  ASSERT_EQ(owner.Components().size(), 1u);
  EXPECT_EQ(owner.Components()[0], &first);
  EXPECT_EQ(first.Owner(), &owner);
  // The owner frees what it owns once, when it goes.
}

// A carriage return followed by a line feed is one line end, not two. An empty line in the middle
// is kept, but a line end at the very end adds no empty line after it, and an empty text has no
// lines.
TEST(SplitLinesTest, BreaksAtEveryLineEndKind) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace lumora
