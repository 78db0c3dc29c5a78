/*
 * Flattens the tree of controls into a list of Tab stops and steps through that list as a ring.
 * Two predicates passed in decide which branches are entered and which controls are listed. The
 * list is built anew on every call, so it follows changes of order and state.
 */
#include "components/tab_order.h"

#include <algorithm>
#include <cstdint>

#include "components/controls.h"

namespace lumora {

namespace {

bool TakesFocus(const TControl& control) {
  return dynamic_cast<const TEdit*>(&control) || dynamic_cast<const TMemo*>(&control) ||
         dynamic_cast<const TButton*>(&control) || dynamic_cast<const TCheckBox*>(&control);
}

void Collect(const TWinControl& parent, const TabStopRules& rules, std::vector<TControl*>& stops) {
  std::vector<TControl*> children(parent.Controls().begin(), parent.Controls().end());
  // A negative order becomes the largest key and sorts last; the stable sort keeps the joining
  // order among equal keys.
  auto key = [](const TControl* c) {
    return c->TabOrder() < 0 ? INT64_MAX : static_cast<std::int64_t>(c->TabOrder());
  };
  std::stable_sort(children.begin(), children.end(),
                   [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
  for (TControl* child : children) {
    if (!rules.reachable(*child)) continue;
    if (rules.takesFocus(*child)) stops.push_back(child);
    if (const auto* box = dynamic_cast<const TWinControl*>(child)) Collect(*box, rules, stops);
  }
}

// Climbs the parents, so a focus inside a stop counts as that stop; a null from matches nothing.
bool IsOrHolds(const TControl* stop, const TControl* from) {
  for (const TControl* c = from; c; c = c->Parent())
    if (c == stop) return true;
  return false;
}

}  // namespace

const TabStopRules& ComponentTabStopRules() {
  static const TabStopRules rules{
      [](const TControl& c) { return c.Visible() && c.Enabled(); },
      TakesFocus,
  };
  return rules;
}

std::vector<TControl*> TabStops(const TWinControl& root, const TabStopRules& rules) {
  std::vector<TControl*> stops;
  Collect(root, rules, stops);
  return stops;
}

TControl* NextTabStop(const TWinControl& root, const TControl* from, bool forward,
                      const TabStopRules& rules) {
  const std::vector<TControl*> stops = TabStops(root, rules);
  if (stops.empty()) return nullptr;
  const auto n = static_cast<std::ptrdiff_t>(stops.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    // Adding n keeps the operand from going negative: back from the first of 3 stops is (0 - 1 +
    // 3) % 3 = 2, the last.
    if (IsOrHolds(stops[i], from)) return stops[((forward ? i + 1 : i - 1) + n) % n];
  }
  return forward ? stops.front() : stops.back();
}

}  // namespace lumora
