#pragma once
// Plain black windows without a pointer, above every other window: the cover
// that darkens the screen while a full-screen run starts and the windows over
// the monitors it does not draw on. Xlib types stay out of the header.
#include "base/geometry.h"

namespace lumora {

// A pointer of one transparent pixel, so none shows; the caller frees it
// with XFreeCursor. display is a Display*.
unsigned long CreateBlankCursor(void* display);

// A black override-redirect window over area of the default screen, showing
// cursor and selecting event_mask, mapped on top. display is a Display*.
unsigned long CreateBlackWindow(void* display, const TRect& area, unsigned long cursor,
                                long event_mask);

}  // namespace lumora
