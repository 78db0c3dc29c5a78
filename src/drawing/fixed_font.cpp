/*
 * Renders text as solid blocks whose size follows from the height and the character count alone:
 * CellHeight fixes the cell, and Advance derives the glyph width from it.
 */
#include "drawing/fixed_font.h"

#include <algorithm>

#include "base/utf16.h"

namespace lumora {

std::int32_t FixedFont::CellHeight(std::int32_t height) {
  std::int64_t cell = height;
  if (height == 0) cell = kDefaultCell;
  // Negated in 64 bits because the lowest int32 has no positive counterpart; -16 gives 16 + 2 =
  // 18.
  if (height < 0) cell = -std::int64_t(height) + -std::int64_t(height) / 8;
  return std::int32_t(std::clamp<std::int64_t>(cell, 1, kMaxCell));
}

std::int32_t FixedFont::Advance(std::int32_t cellHeight) { return std::max(1, cellHeight / 2); }

TextImage FixedFont::Render(const std::string& /*faceName*/, std::int32_t height,
                            const std::string& utf8Text) {
  TextImage image;
  image.Height = CellHeight(height);
  const std::int32_t advance = Advance(image.Height);
  // One glyph a character.
  const std::size_t glyphs = CountUtf8Characters(utf8Text);
  // Absurdly long texts are cut at 2^28 coverage values rather than exhausting memory.
  const std::int64_t maxWidth = (std::int64_t(1) << 28) / image.Height;
  image.Width = std::int32_t(std::min<std::int64_t>(std::int64_t(glyphs) * advance, maxWidth));
  image.Coverage.assign(std::size_t(image.Width) * std::size_t(image.Height), 0);
  // The outermost rows and columns stay 0. A cell of 16 has advance 8 and lights columns 1 to 6 of
  // each glyph; a cell below 6 lights nothing.
  for (std::int32_t y = 1; y + 1 < image.Height; ++y) {
    std::uint8_t* row = image.Coverage.data() + std::size_t(y) * std::size_t(image.Width);
    for (std::int32_t x = 0; x < image.Width; ++x) {
      const std::int32_t inGlyph = x % advance;
      if (inGlyph >= 1 && inGlyph + 1 < advance) row[x] = 255;
    }
  }
  return image;
}

}  // namespace lumora
