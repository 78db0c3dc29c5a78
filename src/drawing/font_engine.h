#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

// A line of text rendered as coverage: Width x Height values 0..255, rows top
// to bottom. Width is the advance width of the whole text, Height the cell
// height (ascent + descent); TextOut fills exactly this cell.
struct TextImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Coverage;
};

// Turns text into coverage for a face name and a height. A positive height is
// the cell height in pixels, a negative one the character (em) height, 0 a
// default size. An unknown face falls back to a metric-compatible or default
// face; rendering never fails.
class FontEngine {
 public:
  virtual ~FontEngine() = default;
  virtual TextImage Render(const std::string& faceName, std::int32_t height,
                           const std::string& utf8Text) = 0;
};

}  // namespace lumora
