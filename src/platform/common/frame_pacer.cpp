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
  frameEnd_ = now + kFrame;
  return changed;
}

std::optional<FramePacer::TimePoint> FramePacer::NextWake(bool changed) const {
  // Whatever falls due before the frame's end could not be shown earlier.
  if (changed) return frameEnd_;
  const std::optional<TimePoint> due = timers_.NextDue();
  if (due && FrameRate()) return std::max(*due, frameEnd_);
  return due;
}

}  // namespace lumora
