#pragma once
#include <windows.h>

#include "base/color.h"
#include "drawing/canvas.h"

namespace lumora {

// A colour number as GDI takes it. Plain colours already have COLORREF's
// layout (0x00BBGGRR); system colours carry the COLOR_* index in the low byte.
COLORREF ColorRefOf(TColorValue color);

// A solid brush of the colour, made once and kept for the life of the
// process, as WM_CTLCOLOR* answers must stay valid after the call.
HBRUSH BrushOf(TColorValue color);

// The GDI font for a control's font: CreateFontW with its face, height
// (positive: cell height, negative: character height, as TFont keeps it) and
// character set. Made once per kind and kept for the life of the process.
HFONT FontOf(const TFont& font);

}  // namespace lumora
