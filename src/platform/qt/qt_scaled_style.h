#pragma once
// Qt's style draws check boxes, frames and scroll bars at sizes it scales by
// the screen's logical DPI (Xft.dpi) only. When the desktop's scale comes
// from QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS instead, which lumora-config
// applies itself with Qt's scaling off, this style scales them by the rest,
// and the application's font with them, so that the window and its dialogs
// look as at a desktop scaled through Xft.dpi.
namespace lumora {

// Scales the application's style and font by factor, when it is above 1.
// Call once the QApplication exists.
void ScaleApplicationStyle(double factor);

}  // namespace lumora
