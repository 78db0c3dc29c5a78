/*
 * Shares System V segments with the X server, so that a put request names a place instead of
 * carrying pixels. Two free functions attach and detach a segment the caller already has, while
 * X11ShmImage makes its own in Create, fills it row by row in Put and gives it back in its
 * destructor. Both ways of attaching use attachFailed, which is cleared before the request and
 * read after a sync.
 */
#include "platform/x11/x11_shm_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace lumora {

namespace {

// Set while the server is asked to attach the segment: a refusal (a remote
// server, another user's server) arrives as an X error.
bool attachFailed = false;
int RecordAttachError(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

}  // namespace

unsigned long AttachSegmentToServer(void* displayPointer, int id, char* address) {
  auto* display = static_cast<Display*>(displayPointer);
  if (!XShmQueryExtension(display)) return 0;
  XShmSegmentInfo segment{};
  segment.shmid = id;
  segment.shmaddr = address;
  segment.readOnly = True;
  // Errors of earlier requests reach the previous handler here and are not taken for a refusal.
  // The sync after the attach brings its own error in while RecordAttachError is still set;
  // without it the result would be read too early.
  XSync(display, False);
  attachFailed = false;
  const XErrorHandler previous = XSetErrorHandler(RecordAttachError);
  const Status attached = XShmAttach(display, &segment);
  XSync(display, False);
  XSetErrorHandler(previous);
  return attached && !attachFailed ? segment.shmseg : 0;
}

void DetachSegmentFromServer(void* displayPointer, unsigned long serverId) {
  XShmSegmentInfo segment{};
  segment.shmseg = serverId;
  XShmDetach(static_cast<Display*>(displayPointer), &segment);
}

// XShmCreateImage keeps a pointer to segment inside the image, so both live in one heap object
// whose address stays the same when the unique_ptr moves.
struct X11ShmImage::State {
  Display* display = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  // A put is on its way: the server may still read the segment.
  bool busy = false;
};

X11ShmImage::X11ShmImage(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<X11ShmImage> X11ShmImage::Create(void* displayPointer, void* visualPointer,
                                                 int depth, std::int32_t width,
                                                 std::int32_t height) {
  auto* display = static_cast<Display*>(displayPointer);
  if (width <= 0 || height <= 0 || !XShmQueryExtension(display)) return nullptr;
  auto state = std::make_unique<State>();
  state->display = display;
  state->image = XShmCreateImage(display, static_cast<Visual*>(visualPointer),
                                 static_cast<unsigned>(depth), ZPixmap, nullptr, &state->segment,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!state->image) return nullptr;
  // The size comes from Xlib's row length, which may include padding: rows of 7680 bytes and a
  // height of 1080 need 8294400 bytes.
  const std::size_t bytes =
      static_cast<std::size_t>(state->image->bytes_per_line) * static_cast<std::size_t>(height);
  state->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (state->segment.shmid < 0) {
    XDestroyImage(state->image);
    return nullptr;
  }
  state->segment.shmaddr = static_cast<char*>(shmat(state->segment.shmid, nullptr, 0));
  // Marked for removal at once: the segment goes when both sides detach,
  // even when the program is killed.
  shmctl(state->segment.shmid, IPC_RMID, nullptr);
  if (state->segment.shmaddr == reinterpret_cast<char*>(-1)) {
    XDestroyImage(state->image);
    return nullptr;
  }
  state->image->data = state->segment.shmaddr;
  state->segment.readOnly = True;
  XSync(display, False);
  attachFailed = false;
  const XErrorHandler previous = XSetErrorHandler(RecordAttachError);
  const Status attached = XShmAttach(display, &state->segment);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!attached || attachFailed) {
    shmdt(state->segment.shmaddr);
    state->image->data = nullptr;
    XDestroyImage(state->image);
    return nullptr;
  }
  return std::unique_ptr<X11ShmImage>(new X11ShmImage(std::move(state)));
}

X11ShmImage::~X11ShmImage() {
  State& s = *state_;
  // The sync makes sure the server has handled any put still queued, and the detach after it,
  // before this process lets go of the memory.
  XShmDetach(s.display, &s.segment);
  XSync(s.display, False);
  shmdt(s.segment.shmaddr);
  s.image->data = nullptr;
  XDestroyImage(s.image);
}

std::int32_t X11ShmImage::Width() const { return state_->image->width; }
std::int32_t X11ShmImage::Height() const { return state_->image->height; }

void X11ShmImage::Put(const Raster& raster, const TRect& rect, unsigned long drawable, void* gc,
                      std::int32_t left, std::int32_t top) {
  State& s = *state_;
  // Clipped to the raster and the image, so the copy stays inside both: a rect from -5 to 50
  // becomes 0 to 50.
  const TRect r{std::max(rect.left, 0), std::max(rect.top, 0),
                std::min({rect.right, raster.Width(), Width()}),
                std::min({rect.bottom, raster.Height(), Height()})};
  if (r.IsEmpty()) return;
  // One round trip, and only when two large puts follow each other closely.
  if (s.busy) XSync(s.display, False);
  const std::size_t rowBytes = static_cast<std::size_t>(r.right - r.left) * 4;
  // Copied row by row because the two strides can differ: the raster's is its width in pixels, the
  // image's is bytes_per_line.
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    const std::uint32_t* from =
        raster.Data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.Width()) +
        r.left;
    char* to = s.image->data + static_cast<std::size_t>(y) * s.image->bytes_per_line +
               static_cast<std::size_t>(r.left) * 4;
    std::memcpy(to, from, rowBytes);
  }
  // The clipped corner is used for source and destination alike, so clipping shifts nothing:
  // r.left 10 with left 100 lands at x 110. The final False asks for no completion event, which is
  // why a later Put syncs before it writes.
  XShmPutImage(s.display, drawable, static_cast<GC>(gc), s.image, r.left, r.top, left + r.left,
               top + r.top, static_cast<unsigned>(r.right - r.left),
               static_cast<unsigned>(r.bottom - r.top), False);
  s.busy = true;
}

}  // namespace lumora
