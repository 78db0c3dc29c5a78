#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora {

// A picture with transparency: W x H pixels 0xAARRGGBB, rows top to bottom,
// the colour not multiplied by the alpha: the layout of Qt's ARGB32 images
// and of a Windows 32-bit icon's colour bits. Icons are made of it; the
// drawing surface, always opaque, is a Raster.
struct ArgbImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint32_t> Pixels;

  ArgbImage() = default;
  // Every pixel transparent. Negative sizes count as 0.
  ArgbImage(std::int32_t width, std::int32_t height)
      : Width(width > 0 ? width : 0),
        Height(height > 0 ? height : 0),
        Pixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0) {}

  // The pixel at (x, y), which must lie inside.
  std::uint32_t At(std::int32_t x, std::int32_t y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                  static_cast<std::size_t>(x)];
  }
};

constexpr std::uint8_t AlphaOf(std::uint32_t argb) { return static_cast<std::uint8_t>(argb >> 24); }

}  // namespace lumora
