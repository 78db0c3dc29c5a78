#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "drawing/font_engine.h"

namespace lumora {

// Text through FreeType with anti-aliased coverage. Faces are looked up by
// name with fontconfig where the build has it (so "Times New Roman" finds a
// metric-compatible face such as Liberation Serif); otherwise from the font
// file given here or the Windows fonts directory. A positive height is the
// cell height (ascender - descender of the face), a negative one the em
// height, 0 a default. Faces, sizes and glyphs are cached, so redrawing the
// same short text is cheap. A missing face falls back to any face that can be
// loaded; when none can, Render returns an empty image of width 0.
// Reading the font configuration is the slowest step of a start (it parses a
// hundred files); this starts it on a second thread so that it is done, or
// nearly, when the first text is drawn. Any engine waits for it before its
// first lookup. Calling it again, or not at all, is harmless.
void StartLoadingFontConfiguration();

class FreeTypeFontEngine : public FontEngine {
 public:
  static constexpr std::int32_t kDefaultCell = 16;
  // Larger heights are drawn at this cell height.
  static constexpr std::int32_t kMaxCell = 2048;

  // fontFile: a face file used when the face cannot be found by name (and,
  // without fontconfig, before the Windows fonts directory is searched).
  explicit FreeTypeFontEngine(std::string fontFile = {});
  ~FreeTypeFontEngine() override;
  FreeTypeFontEngine(const FreeTypeFontEngine&) = delete;
  FreeTypeFontEngine& operator=(const FreeTypeFontEngine&) = delete;

  TextImage Render(const std::string& faceName, std::int32_t height,
                   const std::string& utf8Text) override;

  // The file of the face that faceName resolves to; empty when none loads.
  std::string FaceFile(const std::string& faceName);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumora
