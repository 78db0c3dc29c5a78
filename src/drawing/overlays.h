#pragma once
#include <cstdint>
#include <string>

#include "drawing/canvas.h"

// The two text boxes drawn over the figure: the point count in the top-left
// corner and the clock in the bottom-right corner. h is the overlay text
// height, W and H the size of the picture. The text uses the canvas font and
// the brush colour as background. Pen colour changes made by the Write
// functions stay in place; the Erase functions restore the pen colour. The
// pen position ends after the text, as TextOut leaves it.
namespace lumora {

// Count box at the top left, framed in the current pen colour along the
// picture border, or unframed inside the border; then the count as text.
void WriteNumberOn(TCanvas& c, std::int32_t h, bool frameAround, std::int32_t pointCount);

// Clock box at the bottom right, framed in the colour of pixel (0, 0) along
// the picture border, or unframed inside the border; then the time text.
void WriteTimeOn(TCanvas& c, std::int32_t W, std::int32_t H, std::int32_t h, bool frameAround,
                 const std::string& timeText);

// Clear the unframed box of the count or the clock to the brush colour.
void EraseNumberOn(TCanvas& c, std::int32_t h);
void EraseTimeOn(TCanvas& c, std::int32_t W, std::int32_t H, std::int32_t h);

}  // namespace lumora
