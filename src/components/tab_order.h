#pragma once
#include <functional>
#include <vector>

#include "components/component.h"

namespace lumora {

// Which controls the walk below stops at. A control is reachable when it
// shows and is enabled now: only then does it count, and only then are its
// own children walked. A reachable control that takes the keyboard focus is a
// stop.
struct TabStopRules {
  std::function<bool(const TControl&)> reachable;
  std::function<bool(const TControl&)> takesFocus;
};

// The rules of the controls' own state: visible and enabled, and of a kind
// that takes the focus (edits, memos, buttons, check boxes).
const TabStopRules& ComponentTabStopRules();

// The controls the Tab key visits, in keyboard order: the children of each
// container by ascending TabOrder (controls without one, -1, last, in the
// order they joined the container), a container's own children at its place
// in that order. Only stops by the rules, inside reachable containers.
std::vector<TControl*> TabStops(const TWinControl& root,
                                const TabStopRules& rules = ComponentTabStopRules());

// The stop after (forward) or before the one that is or holds from, round
// the window; the first (or last) stop when from is none of them; nullptr
// when there is no stop.
TControl* NextTabStop(const TWinControl& root, const TControl* from, bool forward,
                      const TabStopRules& rules = ComponentTabStopRules());

}  // namespace lumora
