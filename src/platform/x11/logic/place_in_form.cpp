/*
 * Walks a control's parents once up to its form, then sums positions and checks visibility along
 * the stored chain at each call.
 */
#include "platform/x11/logic/place_in_form.h"

#include <cstdint>

#include "components/form.h"

namespace lumora {

PlaceInForm::PlaceInForm(const TControl& control) : control_(control) {
  for (TWinControl* c = control.Parent(); c; c = c->Parent()) {
    // Without a form above, the walk ends with every ancestor in containers_ and form_ null.
    if ((form_ = dynamic_cast<TForm*>(c))) return;
    containers_.push_back(c);
  }
}

TPoint PlaceInForm::Corner() const {
  // Summed in 64 bits, so that deep nesting cannot overflow before the clamp.
  std::int64_t left = control_.Left();
  std::int64_t top = control_.Top();
  for (const TControl* c : containers_) {
    left += c->Left();
    top += c->Top();
  }
  return {ClampToInt32(left), ClampToInt32(top)};
}

bool PlaceInForm::Showing() const {
  if (!control_.Visible() || (form_ && !form_->Visible())) return false;
  for (const TControl* c : containers_) {
    if (!c->Visible()) return false;
  }
  return true;
}

}  // namespace lumora
