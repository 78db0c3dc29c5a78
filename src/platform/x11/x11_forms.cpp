/*
 * Passes each request on to the registered form peers, and on a screen resize resizes the visible
 * forms that covered the old size before marking every image for a full redraw.
 */
#include "platform/x11/x11_forms.h"

#include <algorithm>
#include <vector>

#include "components/form.h"
#include "platform/x11/x11_form_peer.h"

namespace lumora {

void X11Forms::DamageAll() {
  for (X11FormPeer* form : forms_) form->DamageImages();
}

void X11Forms::DamageShown(const TRect& rect) {
  for (X11FormPeer* form : forms_) {
    if (form->Shown()) form->Damage(rect);
  }
}

bool X11Forms::Damaged() const {
  return std::any_of(forms_.begin(), forms_.end(),
                     [](const X11FormPeer* form) { return form->Damaged(); });
}

void X11Forms::Present() {
  for (X11FormPeer* form : forms_) form->Present();
}

void X11Forms::FollowScreen(const TSize& old, const TSize& now) {
  if (now.Width == old.Width && now.Height == old.Height) return;
  // Collected before any form is resized, because handlers that run during a resize may change
  // forms_ while it is being walked.
  std::vector<TForm*> following;
  for (X11FormPeer* form : forms_) {
    if (form->Form().Visible() && form->Form().CoversScreen(old))
      following.push_back(&form->Form());
  }
  // A resize's handlers may take another form's peer away.
  for (TForm* form : following) {
    // The form pointer is only compared here; it is dereferenced once a registered peer still
    // refers to it.
    const bool hasPeer = std::any_of(forms_.begin(), forms_.end(), [form](const X11FormPeer* peer) {
      return &peer->Form() == form;
    });
    if (hasPeer) form->UserResized(now.Width, now.Height);
  }
  DamageAll();
}

}  // namespace lumora
