#pragma once
#include <vector>

#include "ui/component.h"

namespace lumora {

// The controls the Tab key visits, in keyboard order: the children of each
// container by ascending TabOrder (controls without one, -1, last, in the
// order they joined the container), a container's own children at its place
// in that order. Only controls that take the keyboard focus (edits, memos,
// buttons, check boxes) and can take it now: visible and enabled, inside
// visible and enabled containers.
std::vector<TControl*> TabStops(const TWinControl& root);

// The stop after (forward) or before the one that is or holds from, round
// the window; the first (or last) stop when from is none of them; nullptr
// when there is no stop.
TControl* NextTabStop(const TWinControl& root, const TControl* from, bool forward);

}  // namespace lumora
