#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "drawing/font_engine.h"

namespace lumora {

// Text through GDI, so Windows draws its own faces (the real Times New Roman).
// Fonts come from CreateFontW, whose height convention is the interface's: a
// positive height is the cell height, a negative one the character (em)
// height, 0 the font mapper's default; an unknown face gets whatever face the
// mapper picks. Text is drawn white on black with grayscale anti-aliasing
// (ANTIALIASED_QUALITY, never ClearType's coloured fringes) into a 32-bit DIB
// section, and the coverage is the brightness of each pixel. The width is
// GetTextExtentPoint32W's, the height the font's tmHeight. Fonts and the
// last rendered texts are cached, since the overlays redraw the same few
// strings several times a second.
class GdiFontEngine : public FontEngine {
 public:
  // Heights beyond this many pixels either way are drawn at this height.
  static constexpr std::int32_t kMaxHeight = 2048;

  GdiFontEngine();
  ~GdiFontEngine() override;
  GdiFontEngine(const GdiFontEngine&) = delete;
  GdiFontEngine& operator=(const GdiFontEngine&) = delete;

  TextImage Render(const std::string& faceName, std::int32_t height,
                   const std::string& utf8Text) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumora
