#pragma once
// An image's peer in the X11 backend. What changes in its picture waits as
// damage until the next frame, which puts it on the window of the image's
// form through that window's writer, at the image's place in the form. Both
// are handed to it when it is made.
#include <cstdint>
#include <memory>

#include "base/geometry.h"
#include "components/backend.h"
#include "platform/common/damage_list.h"
#include "platform/x11/logic/place_in_form.h"

namespace lumora {

class TImage;
class X11FormPeer;
class X11ImageWriter;

class X11ImagePeer : public ControlPeer {
 public:
  // place: the image's place in the form whose peer is form.
  X11ImagePeer(TImage& image, const PlaceInForm& place, X11FormPeer& form);
  ~X11ImagePeer() override;
  void Changed(Prop property) override;
  void Invalidate(const TRect& rect) override;
  void InvalidateFilled(const TRect& rect, TColorValue color) override;
  void InvalidateLine(TPoint from, TPoint to, const TRect& clip) override;

  TImage& Image() const { return image_; }
  // The image's corner in its form's window.
  TPoint Corner() const { return place_.Corner(); }
  // It and every container up to its form are visible.
  bool Showing() const { return place_.Showing(); }
  // (x, y) of the form's window lies on the image.
  bool Covers(std::int32_t x, std::int32_t y) const;

  // The picture is shown again in full.
  void DamageAll();
  // rect of the form's window lost what it showed: what of the picture lay
  // there is shown again.
  void DamageWindowPart(const TRect& rect);
  bool Damaged() const { return !damage_.Empty(); }
  // Puts what changed on the window when the image and its form show, and
  // forgets it either way.
  void Present();

 private:
  TImage& image_;
  PlaceInForm place_;
  X11FormPeer& form_;
  X11ImageWriter& writer_;
  // The parts of the picture still to be shown: an edge costs its own
  // pixels, not its bounding box.
  DamageList damage_;
};

// The peer of an image, shown in its form's window; nullptr when the image
// sits on no form this backend shows.
std::unique_ptr<ControlPeer> CreateX11ImagePeer(TImage& image);

}  // namespace lumora
