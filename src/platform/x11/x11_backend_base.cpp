/*
 * Keeps timers in a queue keyed by each timer's address, sleeps in ppoll until the server, a wake
 * pipe or a deadline ends the wait, and copies damaged boxes of an image to its window. Firing the
 * queue and choosing the deadline are left to the derived backend's event loop.
 */
#include "platform/x11/x11_backend_base.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "components/image.h"
#include "components/timer.h"
#include "platform/x11/x11_image_writer.h"

namespace lumora {

void X11BackendBase::StartTimer(TTimer& timer, std::uint32_t intervalMs) {
  TTimer* target = &timer;
  timers_.Start(target, intervalMs, [target] { target->Fire(); }, Clock::now());
}

void X11BackendBase::StopTimer(TTimer& timer) { timers_.Stop(&timer); }

bool X11BackendBase::WaitForServer(::_XDisplay* display, std::optional<Clock::time_point> until,
                                   int wakeFd) {
  timespec timeout{};
  timespec* limit = nullptr;
  if (until) {
    // A deadline already past gives 0, so ppoll returns at once; a negative time would make it
    // fail. With 1.5 s left, tv_sec is 1 and tv_nsec 500000000.
    const auto left = std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(*until - Clock::now()).count());
    timeout.tv_sec = static_cast<time_t>(left / 1000000000);
    timeout.tv_nsec = static_cast<long>(left % 1000000000);
    limit = &timeout;
  }
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
  // Events Xlib has already read into its own queue do not make the socket readable, so the caller
  // empties that queue and flushes its requests before waiting here.
  const int ready = ppoll(fds, wakeFd >= 0 ? 2 : 1, limit, nullptr);
  if (wakeFd >= 0 && (fds[1].revents & POLLIN)) {
    char buffer[64];
    // A byte left in the pipe would end the next wait at once. The loop ends because the read end
    // does not block.
    while (read(wakeFd, buffer, sizeof buffer) > 0) {
    }
  }
  return ready != 0;  // an interruption (-1) too: look again
}

void X11BackendBase::PutBoxes(X11ImageWriter& writer, const TImage& image,
                              const std::vector<TRect>& boxes, std::int32_t left,
                              std::int32_t top) {
  const TRect visible{0, 0, image.Width(), image.Height()};
  for (const TRect& box : boxes)
    writer.Put(image.Picture.Bitmap.Pixels(), Intersect(box, visible), left, top);
}

}  // namespace lumora
