#pragma once
#include <functional>

#include "components/component.h"
#include "drawing/canvas.h"
#include "drawing/raster.h"

namespace lumora {

// A raster with the canvas that draws on it. Setting a size it already has
// keeps the picture.
class TBitmap {
  // Declared first: the canvas below draws on it.
  Raster raster_;

 public:
  TBitmap() : Canvas(raster_) {}
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  std::int32_t Width() const { return raster_.Width(); }
  std::int32_t Height() const { return raster_.Height(); }
  void SetWidth(std::int32_t w) { SetSize(w, Height()); }
  void SetHeight(std::int32_t h) { SetSize(Width(), h); }
  void SetSize(std::int32_t w, std::int32_t h);

  const Raster& Pixels() const { return raster_; }

  TCanvas Canvas;
  // Fires after every change of size.
  std::function<void()> OnResized;
};

struct TPicture {
  TBitmap Bitmap;
};

// Shows a bitmap, unscaled, at its top-left corner, and passes clicks and mouse
// movements (relative to the image) to its handlers.
class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);

  TPicture Picture;
  TCanvas& Canvas() { return Picture.Bitmap.Canvas; }

  std::function<void()> OnClick;
  std::function<void(std::int32_t x, std::int32_t y)> OnMouseMove;

  void UserClick();
  void UserMouseMove(std::int32_t x, std::int32_t y);

  bool IsWindowed() const override { return false; }
};

}  // namespace lumora
