#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "drawing/fixed_font.h"
#include "base/error.h"
#include "components/form.h"
#include "components/timer.h"

namespace lumora {

namespace {
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
}

HeadlessBackend::HeadlessBackend() : fonts_(std::make_unique<FixedFont>()) {}
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::Advance(std::int64_t ms) {
  const std::int64_t end = now_ + ms;
  while (!quitRequested_) {
    const TTimer* next = nullptr;
    const Countdown* best = nullptr;
    for (const auto& [timer, countdown] : timers_) {
      if (countdown.due > end) continue;
      if (!best || countdown.due < best->due ||
          (countdown.due == best->due && countdown.order < best->order)) {
        best = &countdown;
        next = timer;
      }
    }
    if (!next) break;
    now_ = best->due;
    // The next expiry is due one interval later, unless the handler changes
    // the interval, which replaces the countdown.
    Countdown& c = timers_[next];
    c.due += c.interval;
    c.order = nextOrder_++;
    const_cast<TTimer*>(next)->Fire();
  }
  // A handler may have advanced the clock itself (a modal loop): time never
  // goes back.
  now_ = std::max(now_, end);
}

std::optional<std::uint32_t> HeadlessBackend::TimerInterval(const TTimer& timer) const {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return std::nullopt;
  return it->second.interval;
}

std::optional<std::int64_t> HeadlessBackend::TimerDue(const TTimer& timer) const {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return std::nullopt;
  return it->second.due;
}

std::int64_t HeadlessBackend::UtcMillisecondsSinceMidnight() {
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
  ++timerStarts_;
  if (RefuseTimersFrom && timerStarts_ >= *RefuseTimersFrom) {
    throw Error("Not enough timers available");
  }
  timers_[&timer] = {intervalMs, now_ + intervalMs, nextOrder_++};
}

void HeadlessBackend::StopTimer(TTimer& timer) { timers_.erase(&timer); }

std::unique_ptr<ControlPeer> HeadlessBackend::CreatePeer(TControl&) { return nullptr; }

void HeadlessBackend::ShowMessageBox(const std::string& caption, const std::string& text,
                                     TMessageIcon icon) {
  MessageBoxes.push_back({caption, text, icon});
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
  if (box.ClosedBy == 0 && (key == 27 || key == 13 || key == ' ')) box.ClosedBy = key;
}

bool HeadlessBackend::ExecuteColorDialog(TColorValue& color) {
  ColorDialogOpenedWith.push_back(color);
  if (ColorDialogAnswers.empty()) return false;
  const std::optional<TColorValue> answer = ColorDialogAnswers.front();
  ColorDialogAnswers.pop_front();
  if (!answer) return false;
  color = *answer;
  return true;
}

}  // namespace lumora
