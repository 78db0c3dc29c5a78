#pragma once
// The forms the X11 backend shows, each by its peer: what the backend does to
// all of them at once (their images damaged, presented, resized with the
// screen).
#include <set>

#include "base/geometry.h"
#include "components/types.h"

namespace lumora {

class X11FormPeer;

class X11Forms {
 public:
  // A form's peer joins when it is made and leaves when it goes.
  void Add(X11FormPeer& form) { forms_.insert(&form); }
  void Remove(X11FormPeer& form) { forms_.erase(&form); }

  // Every image is drawn again in full.
  void DamageAll();
  // rect of the one window they share (a host's) lost what it showed: the
  // images of every shown form there are drawn again.
  void DamageShown(const TRect& rect);
  // Some image has changes not yet shown.
  bool Damaged() const;
  // Puts what changed of every shown image on its window.
  void Present();
  // The screen took the size now instead of old: each shown form that
  // filled the old one fills the new one, and everything is drawn again.
  void FollowScreen(const TSize& old, const TSize& now);

 private:
  std::set<X11FormPeer*> forms_;
};

}  // namespace lumora
