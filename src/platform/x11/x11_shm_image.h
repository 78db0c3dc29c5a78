#pragma once
// A picture in memory the X server shares with the program (MIT-SHM): a large
// area, such as the whole frame a scene reset paints, reaches the server
// without passing through the socket.
#include <cstdint>
#include <memory>

#include "base/geometry.h"
#include "drawing/raster.h"

namespace lumora {

// Lets the server read segment id (attached in this process at address);
// the server's id for it, or 0 when the server refuses it (a remote server,
// another user's server). display is a Display*.
unsigned long AttachSegmentToServer(void* display, int id, char* address);
void DetachSegmentFromServer(void* display, unsigned long serverId);

class X11ShmImage {
 public:
  // A shared image of width x height 32-bit pixels for the visual and depth,
  // or nullptr when the server has no MIT-SHM, is remote, or refuses the
  // segment. display and visual are Display* and Visual*.
  static std::unique_ptr<X11ShmImage> Create(void* display, void* visual, int depth,
                                             std::int32_t width, std::int32_t height);
  ~X11ShmImage();
  X11ShmImage(const X11ShmImage&) = delete;
  X11ShmImage& operator=(const X11ShmImage&) = delete;

  std::int32_t Width() const;
  std::int32_t Height() const;
  // Copies rect of the raster (within both) into the shared image and asks
  // the server to put it on drawable (a Window) with gc (a GC) at the same
  // place shifted by (left, top). The copy waits until the server has
  // finished with the previous put.
  void Put(const Raster& raster, const TRect& rect, unsigned long drawable, void* gc,
           std::int32_t left, std::int32_t top);

 private:
  struct State;
  explicit X11ShmImage(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace lumora
