#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "base/color.h"
#include "base/geometry.h"

namespace lumora {

// Pixel blocks of kLargePixelBlock bytes or more start on a boundary of that
// size, so that a platform that can back memory with large pages may do so:
// a full-screen picture then costs a handful of page faults on first use
// instead of thousands. The advice, when a backend sets one, is called with
// every such block before its first use (on Linux: ask for large pages).
constexpr std::size_t kLargePixelBlock = std::size_t(2) << 20;
using PixelMemoryAdvice = void (*)(void* block, std::size_t bytes);
void SetPixelMemoryAdvice(PixelMemoryAdvice advice);

// Where large pixel blocks come from when a backend shares them with the
// window system (on X11: memory the X server reads the picture from, so that
// showing it copies nothing). Allocate returns a block of bytes (a multiple
// of kLargePixelBlock, aligned to it) or nullptr, and then the block comes
// from the heap; Release gets back exactly the blocks Allocate gave.
struct PixelMemorySource {
  void* (*Allocate)(std::size_t bytes) = nullptr;
  void (*Release)(void* block, std::size_t bytes) = nullptr;
};
void SetPixelMemorySource(PixelMemorySource source);

namespace detail {
void* AllocatePixels(std::size_t bytes);
void FreePixels(void* block, std::size_t bytes);

template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocatePixels(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) { FreePixels(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const PixelAllocator<U>&) const {
    return false;
  }
};
}  // namespace detail

// A W x H block of 32-bit pixels, rows top to bottom, no padding. Pixels are
// stored in the native layout 0xFFRRGGBB, which both Qt (QImage::Format_RGB32)
// and a Win32 32-bit DIB section read directly, so a backend can show the
// raster without converting it. Every access is clipped to the raster.
class Raster {
 public:
  // The most pixels a raster holds (a 16384 x 16384 picture); larger sizes
  // are refused as the platform refuses a bitmap it cannot allocate.
  static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;

  Raster() = default;
  Raster(std::int32_t width, std::int32_t height, TColorValue fill = clWhite);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  TRect Bounds() const { return {0, 0, width_, height_}; }

  // New size; the overlapping part keeps its pixels, new pixels are white.
  // Negative sizes count as 0.
  void Resize(std::int32_t width, std::int32_t height);

  // Colour of one pixel; outside the raster 0xFFFFFFFF (no colour).
  TColorValue Pixel(std::int32_t x, std::int32_t y) const;
  void SetPixel(std::int32_t x, std::int32_t y, TColorValue color);
  void FillRect(const TRect& rect, TColorValue color);

  const std::uint32_t* Data() const { return pixels_.data(); }
  std::uint32_t* Data() { return pixels_.data(); }

  static constexpr std::uint32_t ToNative(TColorValue c) {
    return 0xFF000000u | (std::uint32_t(RedOf(c)) << 16) | (std::uint32_t(GreenOf(c)) << 8) |
           BlueOf(c);
  }
  static constexpr TColorValue FromNative(std::uint32_t p) {
    return MakeColor((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint32_t, detail::PixelAllocator<std::uint32_t>> pixels_;
};

}  // namespace lumora
