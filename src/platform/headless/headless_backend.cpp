/*
 * Runs the program without a screen, on a virtual clock that Advance moves from one due time to
 * the next, so that handlers run without real waiting. The timers, the time of day and its text
 * all follow now_. Message boxes and colour dialogs are recorded in lists and answered by a hook,
 * by PressKey or from a queue of prepared answers.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "base/error.h"
#include "components/form.h"
#include "components/timer.h"
#include "drawing/fixed_font.h"

namespace lumora {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

TimerQueue::TimePoint VirtualTime(std::int64_t ms) {
  return TimerQueue::TimePoint(std::chrono::milliseconds(ms));
}

std::int64_t VirtualMs(TimerQueue::TimePoint time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

}  // namespace

HeadlessBackend::HeadlessBackend()
    : PacedBackend([this] { return VirtualTime(now_); }), fonts_(std::make_unique<FixedFont>()) {}
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::Advance(std::int64_t ms) {
  const std::int64_t end = now_ + ms;
  // One wake-up at each due time: the queue runs every expiry due then.
  while (!quitRequested_) {
    const std::optional<TimerQueue::TimePoint> due = Timers().NextDue();
    if (!due || VirtualMs(*due) > end) break;
    // The clock stands exactly at the due time while its handlers run. With a 40 ms timer started
    // at 0, Advance(100) from 0 stops at 40 and 80, then ends at 100.
    now_ = VirtualMs(*due);
    Timers().RunDue([this] { return quitRequested_; });
  }
  // A handler may have advanced the clock itself (a modal loop): time never
  // goes back.
  now_ = std::max(now_, end);
}

std::optional<std::uint32_t> HeadlessBackend::TimerInterval(const TTimer& timer) const {
  return Timers().IntervalOf(&timer);
}

std::optional<std::int64_t> HeadlessBackend::TimerDue(const TTimer& timer) const {
  const std::optional<TimerQueue::TimePoint> due = Timers().DueOf(&timer);
  if (!due) return std::nullopt;
  return VirtualMs(*due);
}

std::int64_t HeadlessBackend::UtcMillisecondsSinceMidnight() {
  // The remainder of a negative sum is negative, so a day is added and the remainder taken again:
  // -1000 gives 86399000, one second before midnight.
  return ((StartTimeOfDayMs + now_) % kDayMs + kDayMs) % kDayMs;
}

std::string HeadlessBackend::LongTimeText() {
  const std::int64_t seconds = UtcMillisecondsSinceMidnight() / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

TFrameInsets HeadlessBackend::FrameInsets(TBorderStyle style, std::int32_t /*pixelsPerInch*/) {
  return style == TBorderStyle::bsNone ? TFrameInsets{} : SizeableInsets;
}

void HeadlessBackend::StartTimer(TTimer& timer, std::uint32_t intervalMs) {
  // Refused starts count too, so once the limit is reached every later start fails as well. The
  // throw comes before the queue is touched: a countdown the timer already has runs on.
  ++timerStarts_;
  if (RefuseTimersFrom && timerStarts_ >= *RefuseTimersFrom) {
    throw Error("Not enough timers available");
  }
  PacedBackend::StartTimer(timer, intervalMs);
}

std::unique_ptr<ControlPeer> HeadlessBackend::CreatePeer(TControl&) { return nullptr; }

void HeadlessBackend::ShowMessageBox(const std::string& caption, const std::string& text,
                                     TMessageIcon icon) {
  MessageBoxes.push_back({caption, text, icon});
  // The box counts as open only while the hook runs, and its record is already in the list for the
  // hook to see. A throwing hook must lower the count too, or later keys would still go to a box.
  ++openBoxes_;
  try {
    if (WhileMessageBoxOpen) WhileMessageBoxOpen();
  } catch (...) {
    --openBoxes_;
    throw;
  }
  --openBoxes_;
}

void HeadlessBackend::PressKey(TForm& form, char key) {
  if (!MessageBoxOpen()) {
    form.UserKeyPress(key);
    return;
  }
  MessageBoxShown& box = MessageBoxes.back();
  // The first closing key (Esc, Enter or space) is kept; later ones don't replace it.
  if (box.ClosedBy == 0 && (key == 27 || key == 13 || key == ' ')) box.ClosedBy = key;
  // Esc also reaches a visible form that covers the screen, besides the box.
  if (key == 27 && form.Visible() && form.CoversScreen(Screen)) form.UserKeyPress(key);
}

bool HeadlessBackend::ExecuteColorDialog(TColorValue& color) {
  ColorDialogOpenedWith.push_back(color);
  if (ColorDialogAnswers.empty()) return false;
  // An empty entry stands for a cancelled dialog: it is used up, and color stays as it was, just
  // as when no answer is left.
  const std::optional<TColorValue> answer = ColorDialogAnswers.front();
  ColorDialogAnswers.pop_front();
  if (!answer) return false;
  color = *answer;
  return true;
}

}  // namespace lumora
