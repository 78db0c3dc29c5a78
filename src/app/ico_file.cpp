#include "app/ico_file.h"

namespace lumora {

namespace {

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One picture as an icon image: a bitmap header of twice the height (colour
// rows, then the mask rows), the colour rows bottom-up in BGRA, and the AND
// mask, its bit set where a pixel is fully transparent (for the programs that
// read no alpha), rows padded to 32 bits.
std::string IconImage(const ArgbImage& picture) {
  const auto w = static_cast<std::uint32_t>(picture.Width);
  const auto h = static_cast<std::uint32_t>(picture.Height);
  const std::uint32_t maskRow = (w + 31) / 32 * 4;
  std::string out;
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h * 2);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // BI_RGB
  Put32(out, w * h * 4 + maskRow * h);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (std::uint32_t row = h; row-- > 0;) {
    for (std::uint32_t x = 0; x < w; ++x) {
      Put32(out, picture.At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(row)));
    }
  }
  for (std::uint32_t row = h; row-- > 0;) {
    std::string bits(maskRow, '\0');
    for (std::uint32_t x = 0; x < w; ++x) {
      if (AlphaOf(picture.At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(row))) == 0) {
        bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
      }
    }
    out += bits;
  }
  return out;
}

}  // namespace

std::string EncodeIcoFile(const std::vector<const ArgbImage*>& pictures) {
  std::vector<std::string> images;
  images.reserve(pictures.size());
  for (const ArgbImage* p : pictures) images.push_back(IconImage(*p));
  std::string out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const ArgbImage& p = *pictures[i];
    // Sizes of 256 and more are written as 0.
    out += static_cast<char>(p.Width >= 256 ? 0 : p.Width);
    out += static_cast<char>(p.Height >= 256 ? 0 : p.Height);
    out += '\0';  // no palette
    out += '\0';
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<std::uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) out += image;
  return out;
}

}  // namespace lumora
