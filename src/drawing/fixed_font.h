#pragma once
#include <cstdint>
#include <string>

#include "drawing/font_engine.h"

namespace lumora {

// A font with predictable pixels, for tests and the headless backend. The
// face name is ignored. Every character (UTF-8 code point) is a glyph of
// advance max(1, cell height / 2) whose coverage is a solid block inset by
// one pixel on every side. The cell height is a positive height as given, a
// negative (em) height plus an eighth for the leading, and kDefaultCell for 0;
// it is limited to kMaxCell.
class FixedFont : public FontEngine {
 public:
  static constexpr std::int32_t kDefaultCell = 16;
  static constexpr std::int32_t kMaxCell = 2048;

  static std::int32_t CellHeight(std::int32_t height);
  static std::int32_t Advance(std::int32_t cellHeight);

  TextImage Render(const std::string& faceName, std::int32_t height,
                   const std::string& utf8Text) override;
};

}  // namespace lumora
