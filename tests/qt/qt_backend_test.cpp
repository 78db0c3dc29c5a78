#include "platform/qt/qt_backend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <vector>

#include "base/error.h"
#include "components/application.h"
#include "components/controls.h"
#include "components/form.h"
#include "components/image.h"
#include "components/timer.h"
#include "platform/common/timer_queue.h"
#include "platform/qt/qt_conversions.h"
#include "platform/qt/qt_peer_factory.h"

namespace lumora {
namespace {

// No window of these tests may appear on a developer's display.
const bool offscreen = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return true;
}();

int argc = 1;
char programName[] = "lumora_qt_tests";
char* argv[] = {programName, nullptr};

void Pump() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class QtBackendTest : public ::testing::Test {
 protected:
  // The timers' clock: the steady clock, which a test moves on instead of
  // waiting.
  std::chrono::milliseconds skipped{0};
  std::unique_ptr<Backend> backend =
      CreateQtBackend(argc, argv, nullptr, [this] { return TimerQueue::Clock::now() + skipped; });
  std::unique_ptr<TApplication> app = std::make_unique<TApplication>(*backend);
  TForm* form = &app->Make<TForm>();

  ~QtBackendTest() override {
    app.reset();  // widgets before the QApplication
    backend.reset();
  }

  void ShowSizeable(std::int32_t w = 400, std::int32_t h = 300) {
    form->SetBorderStyle(TBorderStyle::bsSizeable);
    form->SetBounds(20, 30, w, h);
    form->Show();
    Pump();
  }
  QWidget* FormWidget() { return WidgetOf(*form); }
  template <class W>
  W* Widget(const TControl* control) {
    return dynamic_cast<W*>(WidgetOf(*control));
  }
};

TEST(QtBackendStart, NothingButWindowsTimersAndDialogsNeedsTheDisplay) {
  // A preview start asks for these and must run without a display.
  auto backend = CreateQtBackend(argc, argv);
  backend->UtcMillisecondsSinceMidnight();
  backend->LongTimeText();
  backend->ExecutableDirectory();
  backend->FrameInsets(TBorderStyle::bsSizeable, 96);
  backend->Fonts();
  backend->QuitMessageLoop();
  backend->RunMessageLoop();  // asked to quit already: returns at once
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(QtBackendStart, PlatformFacts) {
  auto backend = CreateQtBackend(argc, argv);
  const std::string dir = backend->ExecutableDirectory();
  EXPECT_EQ(std::filesystem::path(dir), std::filesystem::canonical("/proc/self/exe").parent_path());
  EXPECT_NE(dir.back(), '/');

  const std::int64_t ms = backend->UtcMillisecondsSinceMidnight();
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 24LL * 3600 * 1000);

  // Whatever the locale, the long time format shows the seconds.
  EXPECT_TRUE(std::regex_search(backend->LongTimeText(), std::regex("\\d:\\d\\d:\\d\\d")))
      << backend->LongTimeText();

  const TFrameInsets none = backend->FrameInsets(TBorderStyle::bsNone, 96);
  EXPECT_EQ(none.Left + none.Top + none.Right + none.Bottom, 0);
  EXPECT_GT(backend->FrameInsets(TBorderStyle::bsSizeable, 96).Top, 0);
}

TEST_F(QtBackendTest, SizeableFormShowsItsClientAreaAndReportsTheUsersResize) {
  int resizes = 0;
  form->OnResize = [&] { ++resizes; };
  form->SetCaption("Lumora");
  ShowSizeable(400, 300);
  QWidget* w = FormWidget();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Lumora");
  EXPECT_EQ(w->size(), QSize(form->ClientWidth(), form->ClientHeight()));
  EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);

  // The peer's own resizes are not echoed back as the user's.
  const int before = resizes;
  form->SetClientSize(350, 250);
  Pump();
  EXPECT_EQ(resizes, before + 1);
  EXPECT_EQ(w->size(), QSize(350, 250));

  w->resize(300, 200);  // as a window manager would
  Pump();
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  EXPECT_EQ(resizes, before + 2);
}

TEST_F(QtBackendTest, BorderlessScreenSizedFormIsFullScreenOnTop) {
  const TSize screen = backend->ScreenSize();
  ASSERT_GT(screen.Width, 0);
  form->SetBorderStyle(TBorderStyle::bsNone);
  form->SetBounds(0, 0, screen.Width, screen.Height);
  form->SetCursor(TCursor::crNone);
  auto* image = &form->Make<TImage>();
  image->SetParent(form);
  image->SetBounds(0, 0, screen.Width, screen.Height);
  form->Show();
  Pump();
  QWidget* w = FormWidget();
  EXPECT_TRUE(w->isFullScreen());
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->geometry(), QRect(0, 0, screen.Width, screen.Height));
  // No pointer anywhere: the image inherits the form's blank cursor.
  EXPECT_EQ(WidgetOf(*image)->cursor().shape(), Qt::BlankCursor);

  // Leaving the screen size leaves the full-screen state.
  form->SetBorderStyle(TBorderStyle::bsSizeable);
  Pump();
  EXPECT_FALSE(w->isFullScreen());
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(QtBackendTest, WindowManagerCloseGoesThroughTheForm) {
  int closes = 0;
  form->OnClose = [&] { ++closes; };
  ShowSizeable();
  FormWidget()->close();
  Pump();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(FormWidget()->isVisible());
  EXPECT_TRUE(app->Terminated());  // the main form closed
}

// Records the regions the image widget is asked to repaint.
struct PaintRecorder : QObject {
  QRegion painted;
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(event)->region();
      ++paints;
    }
    return false;
  }
};

TEST_F(QtBackendTest, ImageShowsTheRasterAndRepaintsOnlyWhatChanged) {
  form->SetColor(clSilver);
  auto* image = &form->Make<TImage>();
  image->SetParent(form);
  image->SetBounds(10, 10, 200, 150);
  ShowSizeable();
  TBitmap& bitmap = image->Picture.Bitmap;
  bitmap.SetSize(180, 150);  // narrower than the control
  TCanvas& canvas = image->Canvas();
  canvas.Brush.Color = clBlack;
  canvas.Pen.Color = clBlack;
  canvas.Rectangle(0, 0, 180, 150);
  Pump();

  QWidget* w = WidgetOf(*image);
  PaintRecorder recorder;
  w->installEventFilter(&recorder);
  canvas.Pen.Color = clLime;
  canvas.MoveTo(20, 30);
  canvas.LineTo(60, 30);
  // Shown within a display frame of the last repaint.
  EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.paints > 0; }, 1000));
  EXPECT_TRUE(QRect(20, 30, 40, 1).contains(recorder.painted.boundingRect()))
      << "repainted " << recorder.painted.boundingRect().width() << "x"
      << recorder.painted.boundingRect().height();
  w->removeEventFilter(&recorder);

  const QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(20, 30), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(59, 30), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(60, 30), QColor(0, 0, 0));         // the end pixel is not drawn
  EXPECT_EQ(shot.pixelColor(190, 20), QColor(192, 192, 192));  // past the picture: the form
}

TEST_F(QtBackendTest, ImageGathersChangesFasterThanAFrameIntoOneRepaint) {
  auto* image = &form->Make<TImage>();
  image->SetParent(form);
  image->SetBounds(0, 0, 200, 150);
  ShowSizeable();
  TCanvas& canvas = image->Canvas();
  image->Picture.Bitmap.SetSize(200, 150);
  canvas.Rectangle(0, 0, 200, 150);
  QTest::qWait(50);

  QWidget* w = WidgetOf(*image);
  PaintRecorder recorder;
  w->installEventFilter(&recorder);
  // Forty edges, one per pass of the event loop, as a line timer of 1 ms or
  // less delivers them: the first is shown at once, the rest together once
  // the frame has passed.
  canvas.Pen.Color = clRed;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 40; ++i) {
    canvas.MoveTo(10, 10 + i);
    canvas.LineTo(190, 10 + i);
    QApplication::processEvents();
  }
  const qint64 frames = clock.elapsed() / 16;
  QTest::qWait(100);
  w->removeEventFilter(&recorder);
  EXPECT_LE(recorder.paints, frames + 2);
  EXPECT_TRUE(recorder.painted.contains(QRect(10, 10, 180, 40)));
  const QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(10, 49), QColor(255, 0, 0));
}

TEST_F(QtBackendTest, ImageReportsMovesAndClicksRelativeToItself) {
  auto* image = &form->Make<TImage>();
  image->SetParent(form);
  image->SetBounds(50, 40, 100, 100);
  std::vector<std::pair<int, int>> moves;
  int clicks = 0;
  image->OnMouseMove = [&](std::int32_t x, std::int32_t y) { moves.emplace_back(x, y); };
  image->OnClick = [&] { ++clicks; };
  ShowSizeable();
  QWidget* w = WidgetOf(*image);
  ASSERT_TRUE(w->hasMouseTracking());

  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, at, w->mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  };
  send(QEvent::MouseMove, {7, 9}, Qt::NoButton);
  send(QEvent::MouseButtonPress, {7, 9}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {8, 9}, Qt::LeftButton);
  // Released outside: no click, as with any button.
  send(QEvent::MouseButtonPress, {7, 9}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {500, 9}, Qt::LeftButton);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{7, 9}}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(QtBackendTest, FormTakesKeysOnlyWhenItHasTheFocusItself) {
  std::string keys;
  form->OnKeyPress = [&](char& key) { keys += key; };
  auto* edit = &form->Make<TEdit>();
  edit->SetParent(form);
  edit->SetBounds(10, 10, 80, 24);
  ShowSizeable();
  QWidget* w = FormWidget();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  auto* lineEdit = Widget<QLineEdit>(edit);
  lineEdit->setFocus();
  Pump();
  ASSERT_EQ(QApplication::focusWidget(), lineEdit);

  // The edit leaves Escape alone; it comes up to the form, which must not take it.
  QTest::keyClick(lineEdit, Qt::Key_Escape);
  EXPECT_EQ(keys, "");

  // With every control hidden the form has the keyboard.
  edit->Hide();
  Pump();
  QTest::keyClick(w, Qt::Key_Escape);
  QTest::keyClick(w, Qt::Key_Space);
  QTest::keyClick(w, Qt::Key_Plus);
  QTest::keyClick(w, Qt::Key_Minus);
  QTest::keyClick(w, Qt::Key_Shift);  // types nothing
  EXPECT_EQ(keys, std::string("\x1b +-"));
}

TEST_F(QtBackendTest, EditMirrorsTextBothWaysWithoutEchoes) {
  auto* edit = &form->Make<TEdit>();
  edit->SetParent(form);
  edit->SetBounds(10, 10, 80, 24);
  edit->SetText("7");
  std::vector<std::string> seen;
  // Like the line delay box: anything but digits becomes "320", set from
  // inside the handler.
  edit->OnChange = [&] {
    seen.push_back(edit->Text());
    if (edit->Text().find_first_not_of("0123456789") != std::string::npos) edit->SetText("320");
  };
  ShowSizeable();
  auto* lineEdit = Widget<QLineEdit>(edit);
  EXPECT_EQ(lineEdit->text(), "7");

  QTest::keyClicks(lineEdit, "5");
  EXPECT_EQ(edit->Text(), "75");
  QTest::keyClick(lineEdit, Qt::Key_X);
  EXPECT_EQ(edit->Text(), "320");
  EXPECT_EQ(lineEdit->text(), "320");
  EXPECT_EQ(seen, (std::vector<std::string>{"75", "75x", "320"}));

  seen.clear();
  edit->SetText("12");
  EXPECT_EQ(lineEdit->text(), "12");
  EXPECT_EQ(seen, (std::vector<std::string>{"12"}));  // once, from the component only

  edit->SetReadOnly(true);
  edit->SetColor(clSilver);
  EXPECT_TRUE(lineEdit->isReadOnly());
  EXPECT_EQ(lineEdit->palette().color(QPalette::Base), QColor(192, 192, 192));
}

TEST_F(QtBackendTest, CheckBoxShowsTheStateTheComponentChooses) {
  auto* box = &form->Make<TCheckBox>();
  box->SetParent(form);
  box->SetBounds(10, 10, 150, 17);
  box->SetCaption("\"Ping-Pong\" mode");
  box->AllowGrayed = true;
  int clicks = 0;
  box->OnClick = [&] { ++clicks; };
  ShowSizeable();
  auto* check = Widget<QCheckBox>(box);
  EXPECT_EQ(check->text(), "\"Ping-Pong\" mode");

  const std::vector<std::pair<TCheckBoxState, Qt::CheckState>> cycle = {
      {TCheckBoxState::cbGrayed, Qt::PartiallyChecked},
      {TCheckBoxState::cbChecked, Qt::Checked},
      {TCheckBoxState::cbUnchecked, Qt::Unchecked},
  };
  for (const auto& [state, shown] : cycle) {
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(box->State(), state);
    EXPECT_EQ(check->checkState(), shown);
  }
  EXPECT_EQ(clicks, 3);

  box->SetState(TCheckBoxState::cbGrayed);
  EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);

  // A disabled box ignores the click and keeps showing its state.
  box->SetEnabled(false);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_FALSE(check->isEnabled());
  EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
}

// A panel hidden when its form is shown (the full-screen run's) costs no
// widgets; they are made when it shows, with what was set meanwhile, and a
// control hidden on its own stays without one until it shows too.
TEST_F(QtBackendTest, HiddenControlsGetTheirWidgetsWhenTheyShow) {
  auto* group = &form->Make<TGroupBox>();
  group->SetParent(form);
  group->SetBounds(0, 0, 200, 150);
  auto* button = &form->Make<TButton>();
  button->SetParent(group);
  button->SetBounds(10, 20, 75, 25);
  auto* later = &form->Make<TCheckBox>();
  later->SetParent(group);
  later->SetBounds(10, 60, 120, 20);
  later->Hide();
  group->Hide();
  ShowSizeable();
  EXPECT_EQ(WidgetOf(*group), nullptr);
  EXPECT_EQ(WidgetOf(*button), nullptr);

  button->SetCaption("Start");
  group->Show();
  Pump();
  auto* shown = Widget<QPushButton>(button);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), "Start");
  EXPECT_TRUE(shown->isVisibleTo(FormWidget()));
  EXPECT_EQ(shown->geometry(), QRect(10, 20, 75, 25));
  EXPECT_EQ(WidgetOf(*later), nullptr);

  later->Show();
  ASSERT_NE(Widget<QCheckBox>(later), nullptr);
  EXPECT_TRUE(Widget<QCheckBox>(later)->isVisibleTo(FormWidget()));
}

TEST_F(QtBackendTest, ButtonClickAndLooks) {
  auto* group = &form->Make<TGroupBox>();
  group->SetParent(form);
  group->SetBounds(0, 0, 281, 297);
  group->SetCaption("Options");
  group->SetColor(clSilver);
  auto* button = &form->Make<TButton>();
  button->SetParent(group);
  button->SetBounds(200, 140, 75, 25);
  button->SetCaption("Start");
  auto* text = &form->Make<TStaticText>();
  text->SetParent(group);
  text->SetBounds(16, 18, 123, 19);
  text->SetCaption("Start number of points");
  TFont font;
  font.Name = "Times New Roman";
  font.Color = clNavy;
  font.Height = 13;
  text->SetFont(font);
  auto* check = &form->Make<TCheckBox>();
  check->SetParent(group);
  check->SetBounds(16, 104, 177, 17);
  check->SetCaption("Even");
  check->SetFont(font);
  check->SetColor(clSilver);
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  ShowSizeable();

  auto* groupBox = Widget<QGroupBox>(group);
  EXPECT_EQ(groupBox->title(), "Options");
  EXPECT_EQ(groupBox->palette().color(QPalette::Window), QColor(192, 192, 192));
  QWidget* buttonWidget = WidgetOf(*button);
  EXPECT_EQ(buttonWidget->parentWidget(), groupBox);
  EXPECT_EQ(buttonWidget->geometry(), QRect(200, 140, 75, 25));
  QTest::mouseClick(buttonWidget, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);

  // Silver behind the whole box, not only behind its text.
  EXPECT_EQ(WidgetOf(*check)->grab().toImage().pixelColor(170, 8), QColor(192, 192, 192));

  QWidget* label = WidgetOf(*text);
  EXPECT_EQ(label->font().pixelSize(), 13);
  EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 128));
  // Disabled text still looks disabled.
  EXPECT_NE(label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0, 0, 128));
}

TEST_F(QtBackendTest, TabKeyFollowsTabOrderNotCreationOrder) {
  // The form holds edit "a" (tab 2), a group box (tab 1) with edits "c" (tab 1)
  // and "b" (tab 0), a hidden edit (tab 0) and edit "d" (tab 3).
  auto add = [&](TWinControl* parent, const char* name, std::int32_t tab) {
    auto* edit = &form->Make<TEdit>();
    edit->SetParent(parent);
    edit->SetBounds(10, 10 + 30 * tab, 80, 24);
    edit->SetText(name);
    edit->SetTabOrder(tab);
    return edit;
  };
  add(form, "a", 2);
  auto* group = &form->Make<TGroupBox>();
  group->SetParent(form);
  group->SetBounds(100, 0, 200, 200);
  group->SetTabOrder(1);
  add(group, "c", 1);
  add(group, "b", 0);
  add(form, "hidden", 0)->Hide();
  TEdit* d = add(form, "d", 3);
  ShowSizeable();
  QWidget* w = FormWidget();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));

  auto focused = [] {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return edit ? edit->text().toStdString() : std::string("?");
  };
  std::string order = focused();  // the window opens on its first control
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order += focused();
  }
  EXPECT_EQ(order, "bcadb");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), "d");

  // A changed order takes effect at once.
  d->SetTabOrder(0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(focused(), "b");
}

TEST_F(QtBackendTest, MemoKeepsTypedTextAndShowsLoadedLines) {
  auto* memo = &form->Make<TMemo>();
  memo->SetParent(form);
  memo->SetBounds(10, 12, 300, 200);
  memo->VerticalScrollBar = true;
  memo->SetLines({"first", "second"});
  ShowSizeable();
  auto* edit = Widget<QPlainTextEdit>(memo);
  EXPECT_EQ(edit->toPlainText(), "first\nsecond");
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_FALSE(edit->isReadOnly());

  edit->moveCursor(QTextCursor::End);
  QTest::keyClick(edit, Qt::Key_Return);
  // A trailing line break adds no line, but the widget keeps it to type on.
  EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"first", "second"}));
  QTest::keyClicks(edit, "third");
  EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(edit->toPlainText(), "first\nsecond\nthird");

  memo->SetLines({"only"});
  EXPECT_EQ(edit->toPlainText(), "only");
}

TEST_F(QtBackendTest, TimersFireAtTheirIntervalUntilStopped) {
  auto* timer = &form->Make<TTimer>();
  int fired = 0;
  timer->OnTimer = [&] {
    if (++fired == 3) timer->SetInterval(0);
  };
  timer->SetInterval(5);
  QElapsedTimer clock;
  clock.start();
  while (fired < 3 && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(fired, 3);
  EXPECT_LT(clock.elapsed(), 1000);
  QTest::qWait(30);
  EXPECT_EQ(fired, 3);  // stopped from its own handler

  // The longest interval an unsigned timer can have is a very long wait,
  // not a refused or immediate one.
  auto* slow = &form->Make<TTimer>();
  int slowFired = 0;
  slow->OnTimer = [&] { ++slowFired; };
  EXPECT_NO_THROW(slow->SetInterval(0xFFFFFFFFu));
  QTest::qWait(30);
  EXPECT_EQ(slowFired, 0);
}

// A line delay of a few milliseconds: a handler that now and then takes
// longer than the interval must not cost the expiries that fell due
// meanwhile; they are delivered as soon as the loop is free again, so the
// count catches up with the clock again and again instead of falling ever
// further behind. A stop from the handler ends the delivery of those still
// due.
TEST_F(QtBackendTest, ShortTimersDeliverTheExpiriesMissedWhileBusy) {
  auto* timer = &form->Make<TTimer>();
  int fired = 0;
  qint64 leastLagLate = INT64_MAX;  // expiries due but not delivered, after 200 ms
  qint64 lastCall = 0;
  qint64 longestGap = 0;  // between two handler calls
  QElapsedTimer clock;
  timer->OnTimer = [&] {
    ++fired;
    const qint64 now = clock.elapsed();
    longestGap = std::max(longestGap, now - lastCall);
    lastCall = now;
    if (now >= 200) leastLagLate = std::min(leastLagLate, now / 2 - fired);
    if (fired % 10 == 1) {
      QElapsedTimer busy;
      busy.start();
      while (busy.elapsed() < 12) {
      }
    }
    if (now >= 300) timer->SetInterval(0);
  };
  clock.start();
  timer->SetInterval(2);
  while (timer->Running() && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // A process the machine did not run for a while has lost expiries beyond
  // the backlog on purpose; the busy handlers here take 12 ms.
  if (longestGap > 40) GTEST_SKIP() << "the test was not scheduled for " << longestGap << " ms";
  // Falling behind by 5 expiries per busy handler, it would lag by some 50
  // after 200 ms; sharing the processor with other work costs a few.
  EXPECT_LE(leastLagLate, 20) << fired << " expiries in " << clock.elapsed() << " ms";
  EXPECT_LE(fired, clock.elapsed() / 2 + 1);
  const int stoppedAt = fired;
  QTest::qWait(30);
  EXPECT_EQ(fired, stoppedAt);
}

// A handler run late in a batch reads the clock at the time its expiry was
// due, so the colours it seeds and the clock text it draws are those of one
// wake-up per tick: 1 ms ticks, woken a frame at a time, see the time move on
// by 1 ms from each to the next, and an expiry run over a second late shows
// the clock text of its due time.
TEST_F(QtBackendTest, HandlersReadTheTimeTheirExpiryWasDue) {
  auto* fast = &form->Make<TTimer>();
  std::vector<std::int64_t> seen;
  fast->OnTimer = [&] {
    seen.push_back(backend->UtcMillisecondsSinceMidnight());
    if (seen.size() == 300) fast->SetInterval(0);
  };
  fast->SetInterval(1);
  QElapsedTimer clock;
  clock.start();
  while (fast->Running() && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_EQ(seen.size(), 300u);
  int steps = 0;  // a millisecond from one to the next
  for (std::size_t i = 1; i < seen.size(); ++i) steps += seen[i] - seen[i - 1] == 1;
  EXPECT_GE(steps, 270) << "from " << seen.front() << " to " << seen.back();

  // Due 1.5 s after its start, run 2.9 s after it: the last expiry owed.
  auto* slow = &form->Make<TTimer>();
  auto* other = &form->Make<TTimer>();
  std::int64_t lateMs = -1, nowMs = -1;
  std::string lateText;
  slow->OnTimer = [&] {
    lateMs = backend->UtcMillisecondsSinceMidnight();
    lateText = backend->LongTimeText();
    nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count() %
            (24LL * 3600 * 1000);
    slow->SetInterval(0);
  };
  slow->SetInterval(1500);
  skipped += std::chrono::milliseconds(2900);
  // The wake-up was set by the clock before it moved; another timer's start
  // sets it again, now due at once.
  other->SetInterval(60000);
  other->SetInterval(0);
  clock.restart();
  while (slow->Running() && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_LT(clock.elapsed(), 1000);
  ASSERT_GE(lateMs, 0);
  const std::int64_t behind = (nowMs - lateMs + 24LL * 3600 * 1000) % (24LL * 3600 * 1000);
  EXPECT_GE(behind, 1400);
  EXPECT_LT(behind, 2400);
  // More than a second behind: another second's text.
  EXPECT_NE(lateText, backend->LongTimeText());
}

TEST_F(QtBackendTest, QuitEndsTheMessageLoop) {
  ShowSizeable();
  auto* timer = &form->Make<TTimer>();
  timer->OnTimer = [&] { app->Terminate(); };
  timer->SetInterval(10);
  QElapsedTimer clock;
  clock.start();
  backend->RunMessageLoop();
  EXPECT_LT(clock.elapsed(), 5000);
  backend->RunMessageLoop();  // already asked to quit: returns at once
}

TEST(QtConversions, ColoursAndFonts) {
  EXPECT_EQ(ToQColor(clNavy), QColor(0, 0, 128));
  EXPECT_EQ(ToQColor(MakeColor(1, 2, 3)), QColor(1, 2, 3));
  EXPECT_EQ(FromQColor(QColor(1, 2, 3)), MakeColor(1, 2, 3));

  TFont font;
  font.Name = "Terminal";
  for (const auto& [height, pixels] :
       std::vector<std::pair<std::int32_t, int>>{{13, 13}, {-11, 11}, {INT32_MIN, 4096}}) {
    font.Height = height;
    EXPECT_EQ(ToQFont(font).pixelSize(), pixels) << height;
  }
  EXPECT_EQ(ToQFont(font).styleHint(), QFont::Monospace);
}

}  // namespace
}  // namespace lumora
