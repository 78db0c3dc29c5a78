#pragma once
// Where a control lies in its form's window, and whether it shows there, for
// a backend that draws a form's controls into the form's one window (the X11
// backend draws its images so). The containers between the control and its
// form are found once, when the place is made: a control keeps its parent
// once its peer exists. Their places and visibility are read from them, as
// they have no peer to report a change.
#include <vector>

#include "base/geometry.h"

namespace lumora {

class TControl;
class TForm;

class PlaceInForm {
 public:
  explicit PlaceInForm(const TControl& control);

  // The form the control sits on; nullptr when it sits on none.
  TForm* Form() const { return form_; }
  // The control's corner in its form's client area: its own place plus the
  // places of the containers it sits in.
  TPoint Corner() const;
  // The control, every container it sits in and its form are visible.
  bool Showing() const;

 private:
  const TControl& control_;
  std::vector<const TControl*> containers_;  // from the control outwards
  TForm* form_ = nullptr;
};

}  // namespace lumora
