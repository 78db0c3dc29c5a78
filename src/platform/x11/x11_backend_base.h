#pragma once
// What the two plain-Xlib backends (the full-screen run and a host window)
// do alike: timers kept in a queue that their event loops fire, the wait for
// the next of them or for the X server, and damaged parts of an image put on
// its window. Xlib types stay out of the header.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/geometry.h"
#include "platform/posix/posix_backend.h"
#include "platform/x11/timer_queue.h"

struct _XDisplay;

namespace lumora {

class TImage;
class X11ImageWriter;

class X11BackendBase : public PosixBackend {
 public:
  void StartTimer(TTimer& timer, std::uint32_t intervalMs) override;
  void StopTimer(TTimer& timer) override;

 protected:
  using Clock = std::chrono::steady_clock;

  // Sleeps until `until` (none: for as long as it takes), the server sends
  // something, or wakeFd (a non-blocking pipe's read end, when not -1) is
  // written to; what the pipe holds is read away. True unless the wait
  // ended by its timeout: only then is there surely nothing new to read.
  static bool WaitForServer(::_XDisplay* display, std::optional<Clock::time_point> until,
                            int wakeFd = -1);

  // The boxes of image, clipped to it, put by writer with the image's corner
  // at (left, top).
  static void PutBoxes(X11ImageWriter& writer, const TImage& image,
                       const std::vector<TRect>& boxes, std::int32_t left, std::int32_t top);

  TimerQueue timers_;
};

}  // namespace lumora
