/*
 * Joins a form to its window and its images: property changes go to the window, damage goes to the
 * images, and Present has each image put out what it collected. Images register themselves by
 * plain pointer and are not owned here.
 */
#include "platform/x11/x11_form_peer.h"

#include <algorithm>

#include "components/form.h"
#include "platform/x11/x11_forms.h"
#include "platform/x11/x11_image_peer.h"
#include "platform/x11/x11_target.h"

namespace lumora {

// The target gets this peer while window_ and images_ are not yet constructed; only form_ and
// forms_ can be used through it during that call.
X11FormPeer::X11FormPeer(TForm& form, X11Target& target, X11Forms& forms)
    : form_(form), forms_(forms), window_(target.MakeFormWindow(*this)) {
  forms_.Add(*this);
  // A form that is already visible may bring no later change to show it, so the change is made
  // here, after joining forms_ so that DamageAll reaches this peer too.
  if (form_.Visible()) Changed(Prop::Visible);
}

X11FormPeer::~X11FormPeer() {
  // Leaves the set first, so that nothing run while the window goes can reach this peer through
  // it.
  forms_.Remove(*this);
  window_.reset();
}

bool X11FormPeer::Shown() const { return window_->Shown(); }

void X11FormPeer::Changed(Prop property) {
  window_->Changed(property);
  // Shown or hidden, the pictures of every form are put on the screen again.
  if (property == Prop::Visible) forms_.DamageAll();
}

void X11FormPeer::Damage(const TRect& rect) {
  for (X11ImagePeer* image : images_) image->DamageWindowPart(rect);
}

void X11FormPeer::DamageImages() {
  for (X11ImagePeer* image : images_) image->DamageAll();
}

bool X11FormPeer::Damaged() const {
  return std::any_of(images_.begin(), images_.end(),
                     [](const X11ImagePeer* image) { return image->Damaged(); });
}

void X11FormPeer::Present() {
  for (X11ImagePeer* image : images_) image->Present();
}

X11ImagePeer* X11FormPeer::ImageAt(std::int32_t x, std::int32_t y) const {
  for (X11ImagePeer* image : images_) {
    if (image->Showing() && image->Covers(x, y)) return image;
  }
  return nullptr;
}

X11ImagePeer* X11FormPeer::ShownImage() const {
  for (X11ImagePeer* image : images_) {
    if (image->Showing()) return image;
  }
  return nullptr;
}

}  // namespace lumora
