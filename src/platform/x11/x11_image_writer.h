#pragma once
// Puts parts of a raster on an X drawable. Xlib types are kept out of the
// header so that only the backend's own files see them.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/geometry.h"
#include "drawing/raster.h"
#include "drawing/solid_split.h"

namespace lumora {

class X11ImageWriter {
 public:
  // display, visual and drawable are Display*, Visual* and Window; depth is
  // the drawable's depth.
  X11ImageWriter(void* display, void* visual, int depth, unsigned long drawable);
  ~X11ImageWriter();
  X11ImageWriter(const X11ImageWriter&) = delete;
  X11ImageWriter& operator=(const X11ImageWriter&) = delete;

  // Copies rect of the raster (clipped to it) to the drawable with the
  // raster's corner at (left, top).
  void Put(const Raster& raster, const TRect& rect, std::int32_t left, std::int32_t top);
  // Fills rect of the raster's place (a raster whose corner is at (left,
  // top)) with the raster's pixel word native, but for the tiles that show
  // it already.
  void Fill(const TRect& rect, std::uint32_t native, std::int32_t left, std::int32_t top);
  // The drawable lost what rect of it showed (an exposure): the next put
  // there sends every pixel of it.
  void Forget(const TRect& rect);

 private:
  // Fills the solid areas, but for the tiles that show their colour already.
  void FillSolids(const std::vector<SolidArea>& solids, std::int32_t left, std::int32_t top);
  // mayShare: the server may read the pixels from shared memory.
  void Copy(const Raster& raster, const TRect& rect, std::int32_t left, std::int32_t top,
            bool mayShare);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumora
