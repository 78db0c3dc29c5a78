#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "base/color.h"
#include "base/geometry.h"
#include "drawing/raster.h"

namespace lumora {

class FontEngine;

struct TPen {
  TColorValue Color = clBlack;  // one pixel wide, solid
};

struct TBrush {
  TColorValue Color = clWhite;  // solid fill
};

struct TFont {
  std::string Name = "MS Sans Serif";
  TColorValue Color = clBlack;
  std::int32_t Height = 13;  // > 0: cell height in pixels; reading returns the value set
  std::uint8_t Charset = 1;  // the platform's character set number; text drawing ignores it
};

// Drawing state and operations over one raster, with the pixel rules of the
// platform's GDI for one-pixel pen lines and rectangles. Everything is clipped
// to the raster. Each operation reports the part of the raster it changed
// through OnChanged, so a window can repaint just that; a rectangle's inside
// and border, each of one colour, go to OnFilled instead when it is set, so
// a window can fill them without reading their pixels, and a line goes to
// OnLine instead when it is set, so a window can choose how finely to repaint
// it.
class TCanvas {
 public:
  explicit TCanvas(Raster& raster) : raster_(raster) {}

  TPen Pen;
  TBrush Brush;
  TFont Font;

  // Pen position becomes (x, y); nothing is drawn.
  void MoveTo(std::int32_t x, std::int32_t y);
  // One-pixel line in the pen colour from the pen position to (x, y), the end
  // pixel excluded; the pen position becomes (x, y).
  void LineTo(std::int32_t x, std::int32_t y);
  // Fills x1 <= x < x2, y1 <= y < y2 with the brush colour and outlines it
  // along its own border in the pen colour. The pen position is kept.
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // Text cell at (x, y) filled with the brush colour, text in the font colour;
  // the pen position becomes (x + text width, y).
  void TextOut(std::int32_t x, std::int32_t y, const std::string& utf8Text);

  TColorValue Pixels(std::int32_t x, std::int32_t y) const { return raster_.Pixel(x, y); }
  TPoint PenPos() const { return penPos_; }

  // Without a font engine TextOut fills nothing and only moves the pen by 0.
  void SetFontEngine(FontEngine* engine) { fontEngine_ = engine; }
  FontEngine* GetFontEngine() const { return fontEngine_; }

  std::function<void(const TRect&)> OnChanged;
  std::function<void(const TRect&, TColorValue)> OnFilled;
  // The pixels a LineTo lit: those of the line from `from` to `to` inside
  // clip, the end pixel excluded (see LineStepper). Called only when a pixel
  // was lit.
  std::function<void(TPoint from, TPoint to, const TRect& clip)> OnLine;

 private:
  void Changed(const TRect& rect);
  // rect (clipped to the raster) was filled with color.
  void Filled(const TRect& rect, TColorValue color);

  Raster& raster_;
  TPoint penPos_;
  FontEngine* fontEngine_ = nullptr;
};

}  // namespace lumora
