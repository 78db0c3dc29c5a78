/*
 * Gathers what changed in an image's picture and later puts it on the form's window. Damage is
 * kept in picture coordinates: window rectangles are shifted by the image's corner on the way in,
 * and the writer gets that corner on the way out. The peer holds references to its form's peer and
 * writer and leaves the form in its destructor, so the form's peer must outlive it.
 */
#include "platform/x11/x11_image_peer.h"

#include <vector>

#include "components/form.h"
#include "components/image.h"
#include "drawing/raster.h"
#include "platform/x11/x11_form_peer.h"
#include "platform/x11/x11_image_writer.h"
#include "platform/x11/x11_target.h"

namespace lumora {

X11ImagePeer::X11ImagePeer(TImage& image, const PlaceInForm& place, X11FormPeer& form)
    : image_(image), place_(place), form_(form), writer_(form.Window().Writer()) {
  DamageAll();
  form_.AddImage(*this);
}

X11ImagePeer::~X11ImagePeer() { form_.RemoveImage(*this); }

void X11ImagePeer::Changed(Prop property) {
  if (property == Prop::Bounds || property == Prop::Visible) DamageAll();
}

void X11ImagePeer::Invalidate(const TRect& rect) { damage_.Add(rect); }

void X11ImagePeer::InvalidateFilled(const TRect& rect, TColorValue color) {
  damage_.AddFill(rect, Raster::ToNative(color));
}

void X11ImagePeer::InvalidateLine(TPoint from, TPoint to, const TRect& clip) {
  damage_.AddLine(from, to, clip);
}

bool X11ImagePeer::Covers(std::int32_t x, std::int32_t y) const {
  const TPoint corner = Corner();
  // Right and bottom edges are exclusive: a corner at x 10 with width 100 covers 10 to 109.
  return x >= corner.x && y >= corner.y && x < corner.x + image_.Width() &&
         y < corner.y + image_.Height();
}

void X11ImagePeer::DamageAll() { damage_.Add(image_.Picture.Bitmap.Pixels().Bounds()); }

void X11ImagePeer::DamageWindowPart(const TRect& rect) {
  const TPoint corner = Corner();
  // With the corner at (10, 20), window point (15, 30) becomes picture point (5, 10).
  Invalidate(
      {rect.left - corner.x, rect.top - corner.y, rect.right - corner.x, rect.bottom - corner.y});
}

void X11ImagePeer::Present() {
  if (damage_.Empty()) return;
  // Taken before the visibility test, so damage to a hidden image is dropped; Changed damages the
  // whole picture when the image's visibility changes.
  const std::vector<DamageFill> fills = damage_.TakeFills();
  const std::vector<TRect> boxes = damage_.Take();
  if (!Showing() || !form_.Shown()) return;
  const TPoint corner = Corner();
  const Raster& pixels = image_.Picture.Bitmap.Pixels();
  // Image and picture may differ in size: a 100 x 80 image with a 120 x 60 picture leaves 100 x 60
  // to draw.
  const TRect visible = Intersect({0, 0, image_.Width(), image_.Height()}, pixels.Bounds());
  // The fills in their order, then the boxes from the picture as it is.
  for (const DamageFill& fill : fills)
    writer_.Fill(Intersect(fill.Rect, visible), fill.Native, corner.x, corner.y);
  for (const TRect& box : boxes) writer_.Put(pixels, Intersect(box, visible), corner.x, corner.y);
}

std::unique_ptr<ControlPeer> CreateX11ImagePeer(TImage& image) {
  // The form's peer is made first: a form makes the peers of its controls
  // after its own.
  const PlaceInForm place(image);
  // Ends up null when the image has no form, or when the form's peer is absent or of another type.
  auto* form = place.Form() ? dynamic_cast<X11FormPeer*>(place.Form()->Peer()) : nullptr;
  if (!form) return nullptr;
  return std::make_unique<X11ImagePeer>(image, place, *form);
}

}  // namespace lumora
