#include "platform/common/frame_pacer.h"

#include <algorithm>

namespace lumora {

bool FramePacer::FrameRate() const {
  const std::optional<std::uint32_t> shortest = timers_.ShortestInterval();
  return shortest && std::chrono::milliseconds(*shortest) < kFrame;
}

bool FramePacer::ShowNow(TimePoint now, bool changed, std::size_t timersRan) {
  if (now < frameEnd_) return false;
  if (!changed && !(timersRan > 0 && FrameRate())) return false;
  // The time this frame shows: of the handlers run for it, unless they ran
  // a frame ago or more. Frame-rate timers keep to the frames as shown.
  const TimePoint due = timers_.LastDue();
  shownOf_ = due > shownOf_ && due > now - kFrame && !FrameRate() ? due : now;
  frameEnd_ = shownOf_ + kFrame;
  return changed;
}

std::optional<FramePacer::TimePoint> FramePacer::NextWake(bool changed) const {
  const std::optional<TimePoint> due = timers_.NextDue();
  if (changed) {
    // Whatever falls due before the frame's end could not be shown earlier;
    // a timer due soon after it shows with the changes waiting.
    if (due && *due >= frameEnd_ && *due < frameEnd_ + kFrame) return due;
    return frameEnd_;
  }
  if (due && FrameRate()) return std::max(*due, frameEnd_);
  return due;
}

}  // namespace lumora
