#include "platform/x11/x11_image_writer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "drawing/solid_split.h"
#include "platform/x11/logic/shown_tiles.h"
#include "platform/x11/x11_shared_pixels.h"
#include "platform/x11/x11_shm_image.h"

namespace lumora {

namespace {

// A colour channel (0..255) placed in the bits of mask.
unsigned long Channel(std::uint32_t value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int bits = 0;
  while ((mask >> (shift + bits)) & 1) ++bits;
  const unsigned long scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

// rect of a raster whose corner is at (left, top) of the drawable.
TRect Moved(const TRect& rect, std::int32_t left, std::int32_t top) {
  return {rect.left + left, rect.top + top, rect.right + left, rect.bottom + top};
}

bool IsLittleEndianHost() {
  const std::uint16_t probe = 1;
  return *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
}

}  // namespace

struct X11ImageWriter::State {
  Display* display;
  Visual* visual;
  int depth;
  Window drawable;
  GC gc;
  // The raster's 0xFFRRGGBB words are this visual's pixels as they are.
  bool direct;
  // For large areas, when the server shares memory with the program.
  std::unique_ptr<X11ShmImage> shared;
  bool sharedRefused = false;
  // Rasters that live in shared memory: their segments as the server knows
  // them, by segment id.
  std::map<int, unsigned long> attached;
  bool attachRefused = false;
  // The server has read a part of a raster from shared memory before.
  bool sharedBefore = false;
  // The tiles of the drawable known to show one colour.
  ShownTiles shown;
  // The image through which the server reads the last shared raster put,
  // kept for the next put of it: a frame puts many small parts of one
  // raster.
  XImage* view = nullptr;
  XShmSegmentInfo viewSegment{};  // the view's; Xlib keeps its address

  // The view of a raster whose pixels lie in the server's segment at
  // address; null when Xlib cannot make one.
  XImage* ViewOf(const Raster& raster, unsigned long segment, const char* address) {
    char* data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(raster.Data()));
    if (view && view->data == data && view->width == raster.Width() &&
        view->height == raster.Height() && viewSegment.shmseg == segment &&
        viewSegment.shmaddr == address)
      return view;
    DropView();
    viewSegment = {};
    viewSegment.shmseg = segment;
    viewSegment.shmaddr = const_cast<char*>(address);
    view = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, data,
                           &viewSegment, static_cast<unsigned>(raster.Width()),
                           static_cast<unsigned>(raster.Height()));
    return view;
  }

  void DropView() {
    if (!view) return;
    view->data = nullptr;  // the raster's
    XDestroyImage(view);
    view = nullptr;
  }

  // The visual's pixel for a raster's pixel word.
  unsigned long PixelOf(std::uint32_t native) const {
    // The raster's words are this visual's pixels; a 24-bit visual has no
    // room for the top byte.
    if (direct) return depth == 32 ? native : native & 0xFFFFFFu;
    return Channel((native >> 16) & 0xFF, visual->red_mask) |
           Channel((native >> 8) & 0xFF, visual->green_mask) |
           Channel(native & 0xFF, visual->blue_mask);
  }

  // The server's id of the segment holding pixels, attached on first use; 0
  // when the raster is not in shared memory or the server cannot read it.
  unsigned long ServerSegmentOf(const void* pixels, const char*& address) {
    // Segments of rasters freed since: the server lets go of them too.
    for (auto it = attached.begin(); it != attached.end();) {
      if (SharedSegmentLive(it->first)) {
        ++it;
      } else {
        if (viewSegment.shmseg == it->second) DropView();
        DetachSegmentFromServer(display, it->second);
        it = attached.erase(it);
      }
    }
    const std::optional<SharedPixelBlock> block = SharedBlockOf(pixels);
    if (!block || attachRefused) return 0;
    address = block->Address;
    const auto found = attached.find(block->Id);
    if (found != attached.end()) return found->second;
    const unsigned long server =
        AttachSegmentToServer(display, block->Id, const_cast<char*>(block->Address));
    if (!server) {
      attachRefused = true;
      return 0;
    }
    attached[block->Id] = server;
    return server;
  }
};

namespace {

// Areas from this many pixels on go through shared memory: below it, the
// copy into the segment and the round trip it may cost are not worth it.
constexpr std::int64_t kSharedFromPixels = 64 * 1024;

// Areas from this many pixels on (a scene reset, a window exposed) are first
// looked at for plain parts.
constexpr std::int64_t kSplitFromPixels = 256 * 1024;

}  // namespace

X11ImageWriter::X11ImageWriter(void* display, void* visual, int depth, unsigned long drawable)
    : state_(new State{static_cast<Display*>(display),
                       static_cast<Visual*>(visual),
                       depth,
                       drawable,
                       nullptr,
                       false,
                       nullptr,
                       false,
                       {},
                       false,
                       false,
                       {}}) {
  State& s = *state_;
  s.gc = XCreateGC(s.display, s.drawable, 0, nullptr);
  int count = 0;
  int bitsPerPixel = 0;
  if (XPixmapFormatValues* formats = XListPixmapFormats(s.display, &count)) {
    for (int i = 0; i < count; ++i) {
      if (formats[i].depth == depth) bitsPerPixel = formats[i].bits_per_pixel;
    }
    XFree(formats);
  }
  s.direct = (depth == 24 || depth == 32) && bitsPerPixel == 32 && s.visual->red_mask == 0xFF0000 &&
             s.visual->green_mask == 0x00FF00 && s.visual->blue_mask == 0x0000FF;
}

X11ImageWriter::~X11ImageWriter() {
  state_->DropView();
  for (const auto& entry : state_->attached) DetachSegmentFromServer(state_->display, entry.second);
  state_->shared.reset();
  XFreeGC(state_->display, state_->gc);
}

void X11ImageWriter::Put(const Raster& raster, const TRect& rect, std::int32_t left,
                         std::int32_t top) {
  State& s = *state_;
  const TRect r = Intersect(rect, raster.Bounds());
  if (r.IsEmpty()) return;
  const std::int64_t area = std::int64_t(r.right - r.left) * (r.bottom - r.top);
  if (s.direct && area >= kSplitFromPixels) {
    const SolidSplit split = SplitSolid(raster, r);
    if (split.MixedPixels * 4 <= area) {
      // Mostly plain: the server fills the plain areas itself and copies
      // only the pixels that differ. The first picture sends those through
      // the connection: the server's first read of each page of shared
      // memory costs a page fault, and for the thin strips of a border that
      // is thousands of pages, longer than sending the pixels. Later ones
      // share them: by then most of those pages have been read.
      FillSolids(split.Solids, left, top);
      for (const TRect& mixed : split.Mixed) {
        Copy(raster, mixed, left, top, s.sharedBefore);
        s.shown.Forget(Moved(mixed, left, top));
      }
      return;
    }
  }
  Copy(raster, r, left, top, true);
  s.shown.Forget(Moved(r, left, top));
}

void X11ImageWriter::Fill(const TRect& rect, std::uint32_t native, std::int32_t left,
                          std::int32_t top) {
  FillSolids({{rect, native}}, left, top);
}

void X11ImageWriter::Forget(const TRect& rect) { state_->shown.Forget(rect); }

void X11ImageWriter::FillSolids(const std::vector<SolidArea>& solids, std::int32_t left,
                                std::int32_t top) {
  State& s = *state_;
  // One request per colour.
  std::map<std::uint32_t, std::vector<XRectangle>> byColor;
  for (const SolidArea& solid : solids) {
    for (const TRect& fill : s.shown.Fill(Moved(solid.Rect, left, top), solid.Native)) {
      byColor[solid.Native].push_back({static_cast<short>(fill.left), static_cast<short>(fill.top),
                                       static_cast<unsigned short>(fill.right - fill.left),
                                       static_cast<unsigned short>(fill.bottom - fill.top)});
    }
  }
  for (auto& [native, rects] : byColor) {
    XSetForeground(s.display, s.gc, s.PixelOf(native));
    XFillRectangles(s.display, s.drawable, s.gc, rects.data(), static_cast<int>(rects.size()));
  }
}

void X11ImageWriter::Copy(const Raster& raster, const TRect& r, std::int32_t left, std::int32_t top,
                          bool mayShare) {
  State& s = *state_;
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  const char* segmentAddress = nullptr;
  const unsigned long segment =
      s.direct && mayShare ? s.ServerSegmentOf(raster.Data(), segmentAddress) : 0;
  if (segment) {
    // The server reads the part from the raster's own memory.
    if (XImage* image = s.ViewOf(raster, segment, segmentAddress)) {
      s.sharedBefore = true;
      XShmPutImage(s.display, s.drawable, s.gc, image, r.left, r.top, left + r.left, top + r.top,
                   static_cast<unsigned>(w), static_cast<unsigned>(h), False);
      return;
    }
  }
  if (s.direct && mayShare && static_cast<std::int64_t>(w) * h >= kSharedFromPixels) {
    if (s.shared && (s.shared->Width() < raster.Width() || s.shared->Height() < raster.Height()))
      s.shared.reset();
    if (!s.shared && !s.sharedRefused) {
      s.shared = X11ShmImage::Create(s.display, s.visual, s.depth, raster.Width(), raster.Height());
      s.sharedRefused = !s.shared;
    }
    if (s.shared) {
      s.shared->Put(raster, r, s.drawable, s.gc, left, top);
      return;
    }
  }
  if (s.direct) {
    // The raster itself is the image's data: nothing is copied here.
    XImage* image = XCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<std::uint32_t*>(raster.Data())),
                                 static_cast<unsigned>(raster.Width()),
                                 static_cast<unsigned>(raster.Height()), 32, raster.Width() * 4);
    if (!image) return;
    // The words are in this machine's order; Xlib swaps them for the server.
    image->byte_order = IsLittleEndianHost() ? LSBFirst : MSBFirst;
    XPutImage(s.display, s.drawable, s.gc, image, r.left, r.top, left + r.left, top + r.top,
              static_cast<unsigned>(w), static_cast<unsigned>(h));
    image->data = nullptr;  // the raster's, not Xlib's to free
    XDestroyImage(image);
    return;
  }
  // Any other visual: the part is converted pixel by pixel.
  XImage* image = XCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, 0,
                               nullptr, static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
  if (!image) return;
  image->data = static_cast<char*>(
      std::malloc(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h)));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = raster.Data() + static_cast<std::size_t>(r.top + y) *
                                                   static_cast<std::size_t>(raster.Width());
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[r.left + x];
      XPutPixel(image, x, y, s.PixelOf(p));
    }
  }
  XPutImage(s.display, s.drawable, s.gc, image, 0, 0, left + r.left, top + r.top,
            static_cast<unsigned>(w), static_cast<unsigned>(h));
  XDestroyImage(image);  // frees the buffer too
}

}  // namespace lumora
