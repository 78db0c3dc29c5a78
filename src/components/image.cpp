/*
 * Links a picture's drawing reports to the widget that shows it: changes of pixels and of size
 * reach the peer, when there is one, as areas to repaint. User input takes the opposite way,
 * through the application's Dispatch to the handlers.
 */
#include "components/image.h"

#include "components/application.h"

namespace lumora {

void TBitmap::SetSize(std::int32_t w, std::int32_t h) {
  // Clamping comes before the comparison, so SetSize(-5, 0) on an empty bitmap counts as no change
  // and fires nothing.
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == Width() && h == Height()) return;
  raster_.Resize(w, h);
  if (OnResized) OnResized();
}

TImage::TImage(TComponent* owner) : TControl(owner) {
  if (Application) Picture.Bitmap.Canvas.SetFontEngine(&Application->GetBackend().Fonts());
  Picture.Bitmap.Canvas.OnChanged = [this](const TRect& rect) {
    if (Peer()) Peer()->Invalidate(rect);
  };
  Picture.Bitmap.Canvas.OnFilled = [this](const TRect& rect, TColorValue color) {
    if (Peer()) Peer()->InvalidateFilled(rect, color);
  };
  Picture.Bitmap.Canvas.OnLine = [this](TPoint from, TPoint to, const TRect& clip) {
    if (Peer()) Peer()->InvalidateLine(from, to, clip);
  };
  Picture.Bitmap.OnResized = [this] {
    // The area outside a smaller picture shows the parent again.
    if (Peer()) Peer()->Invalidate({0, 0, Width(), Height()});
  };
}

void TImage::UserClick() {
  Application->Dispatch(*this, "OnClick", [this] {
    if (OnClick) OnClick();
  });
}

void TImage::UserMouseMove(std::int32_t x, std::int32_t y) {
  Application->Dispatch(*this, "OnMouseMove", [this, x, y] {
    if (OnMouseMove) OnMouseMove(x, y);
  });
}

}  // namespace lumora
