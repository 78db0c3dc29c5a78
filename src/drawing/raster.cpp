#include "drawing/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/error.h"

namespace lumora {

namespace {

// Larger rasters are refused instead of exhausting memory.
void CheckSize(std::int32_t width, std::int32_t height) {
  if (std::int64_t(width) * height > Raster::kMaxPixels)
    throw Error("Not enough storage is available to process this command");
}

PixelMemoryAdvice pixelMemoryAdvice = nullptr;
PixelMemorySource pixelMemorySource;

// The blocks the source gave, by address: only those go back to it.
std::vector<void*>& SourcedBlocks() {
  static std::vector<void*> blocks;
  return blocks;
}

}  // namespace

void SetPixelMemoryAdvice(PixelMemoryAdvice advice) { pixelMemoryAdvice = advice; }
void SetPixelMemorySource(PixelMemorySource source) { pixelMemorySource = source; }

namespace detail {

void* AllocatePixels(std::size_t bytes) {
  if (bytes < kLargePixelBlock) return ::operator new(bytes);
  if (bytes > std::size_t(-1) - kLargePixelBlock) throw std::bad_alloc();
  // Whole blocks: the tail of the last one is never touched, so it costs
  // address space only.
  const std::size_t rounded = (bytes + kLargePixelBlock - 1) / kLargePixelBlock * kLargePixelBlock;
  if (pixelMemorySource.Allocate && pixelMemorySource.Release) {
    if (void* shared = pixelMemorySource.Allocate(rounded)) {
      SourcedBlocks().push_back(shared);
      if (pixelMemoryAdvice) pixelMemoryAdvice(shared, rounded);
      return shared;
    }
  }
  void* block = ::operator new(rounded, std::align_val_t(kLargePixelBlock));
  if (pixelMemoryAdvice) pixelMemoryAdvice(block, rounded);
  return block;
}

void FreePixels(void* block, std::size_t bytes) {
  if (bytes < kLargePixelBlock) {
    ::operator delete(block);
    return;
  }
  std::vector<void*>& sourced = SourcedBlocks();
  const auto it = std::find(sourced.begin(), sourced.end(), block);
  if (it != sourced.end()) {
    sourced.erase(it);
    const std::size_t rounded =
        (bytes + kLargePixelBlock - 1) / kLargePixelBlock * kLargePixelBlock;
    pixelMemorySource.Release(block, rounded);
    return;
  }
  ::operator delete(block, std::align_val_t(kLargePixelBlock));
}

}  // namespace detail

Raster::Raster(std::int32_t width, std::int32_t height, TColorValue fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  CheckSize(width, height);
  pixels_.assign(std::size_t(width) * std::size_t(height), ToNative(fill));
  width_ = width;
  height_ = height;
}

void Raster::Resize(std::int32_t width, std::int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  CheckSize(width, height);
  decltype(pixels_) next(std::size_t(width) * std::size_t(height), ToNative(clWhite));
  const std::int32_t keepW = std::min(width, width_);
  const std::int32_t keepH = std::min(height, height_);
  for (std::int32_t y = 0; y < keepH; ++y) {
    const std::uint32_t* src = pixels_.data() + std::size_t(y) * std::size_t(width_);
    std::copy(src, src + keepW, next.data() + std::size_t(y) * std::size_t(width));
  }
  pixels_.swap(next);
  width_ = width;
  height_ = height;
}

TColorValue Raster::Pixel(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFFu;
  return FromNative(pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]);
}

void Raster::SetPixel(std::int32_t x, std::int32_t y, TColorValue color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = ToNative(color);
}

void Raster::FillRect(const TRect& rect, TColorValue color) {
  const TRect r = Intersect(rect, Bounds());
  if (r.IsEmpty()) return;
  const std::uint32_t native = ToNative(color);
  const std::size_t count = std::size_t(r.right - r.left);
  std::uint32_t* first = pixels_.data() + std::size_t(r.top) * std::size_t(width_) + r.left;
  // A pixel at a time is four times slower than the library's block copy on
  // a screen-sized fill (a scene reset): the first row is filled by copying
  // ever larger parts of itself, the others are copies of it.
  constexpr std::size_t kSeed = 16;
  std::fill(first, first + std::min(count, kSeed), native);
  for (std::size_t done = kSeed; done < count; done *= 2)
    std::memcpy(first + done, first, std::min(done, count - done) * sizeof(std::uint32_t));
  for (std::int32_t y = r.top + 1; y < r.bottom; ++y) {
    std::memcpy(pixels_.data() + std::size_t(y) * std::size_t(width_) + r.left, first,
                count * sizeof(std::uint32_t));
  }
}

}  // namespace lumora
