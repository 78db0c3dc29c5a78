#!/usr/bin/env bash
# The line timer below and at the display's frame rate, on a 1920x1080
# virtual screen:
#   - at 1 ms per edge a first figure of 2000 points (2001 ticks) is complete
#     and exact shortly after 2 s: the ticks keep their true rate, although the
#     program wakes only once a frame and draws the edges due by then;
#   - at the default 333 ms, with a fixed pen, every shot of a few seconds
#     shows pixel for pixel the first edges the time asks for, of the first
#     figure and, after the pause, of the next: one edge per tick, shown as it
#     is drawn.
set -euo pipefail
export TEST_NAME=pace
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"

xvfb_start 1920x1080x24

echo "--- 1 ms per edge, a 2000-point figure"
# The figure stays on the screen once complete: the next one would begin a
# minute later.
start_lumora fast /s --line-delay 1 --points 2000 --no-show-points --figure-delay 60000
if lumora_window "1 ms"; then
  shown=$(date +%s%N)
  # 2001 ticks from the start, which came before the window: 2.2 s after the
  # window showed, or, on a busy machine, one shot later.
  sleep_until "$shown" 2200
  expect_whole_figure "$shown" fast 2000 2 "1 ms" || true
  press_key "$LUMORA_WID" Escape
  expect_exit 5 "1 ms, Escape"
fi

echo "--- 333 ms per edge, a fixed pen"
# The line timer starts before the window shows, at most this much earlier.
lead=700
# The 7-point figure: a tick every 333 ms, the eighth completes it; 1.5 s
# later the screen is cleared and the 8-point figure begins.
second=$((8 * 333 + 1500))
# ticks MS LIMIT: the ticks of 333 ms in MS ms (none before 0), at most LIMIT.
ticks() {
  local t=$1 limit=$2 k
  ((t < 0)) && t=0
  k=$((t / 333))
  echo $((k > limit ? limit : k))
}
start_lumora slow /s --no-random-colors --no-random-star-color --line-color lime --no-show-points
if lumora_window "333 ms"; then
  shown=$(date +%s%N)
  seen=""
  for at in 600 1300 2000 3000 3700 5300 6000; do
    sleep_until "$shown" "$at"
    name=slow-$at
    checked=""
    # The screen is the first edges of one figure, exactly, in lime.
    if timed_check "$shown" "$name" --points 7 --no-count --color 00FF00; then
      checked=7
      edges=$(checked_edges "$name")
      low=$(ticks "$SHOT_FROM" 7) high=$(ticks $((SHOT_TO + lead)) 7)
      ((SHOT_FROM < second + lead)) || high=-1
    elif "$SCREEN_CHECK" "$E2E_OUT/$name.ppm" --points 8 --no-count --color 00FF00 \
      >"$E2E_OUT/$name-check.txt" 2>&1; then
      checked=8
      edges=$(checked_edges "$name")
      low=$(ticks $((SHOT_FROM - second)) 8) high=$(ticks $((SHOT_TO + lead - second)) 8)
      ((SHOT_TO + lead >= second)) || high=-1
    elif "$SCREEN_CHECK" "$E2E_OUT/$name.ppm" --blank --color 00FF00 \
      >"$E2E_OUT/$name-check.txt" 2>&1; then
      # Cleared for the second figure, before its first edge.
      checked=8 edges=0 low=0 high=0
      ((SHOT_FROM < second + 333 && SHOT_TO + lead >= second)) || high=-1
    fi
    if [[ -z $checked ]]; then
      fail "333 ms, ${SHOT_FROM}-${SHOT_TO} ms: the screen is not the first edges of a figure, in lime:"
      sed 's/^/    /' "$E2E_OUT/$name-check.txt"
    elif ((edges >= low && edges <= high)); then
      if ((edges == 0)); then
        pass "333 ms, ${SHOT_FROM}-${SHOT_TO} ms: the screen cleared for the 8-point figure"
      else
        pass "333 ms, ${SHOT_FROM}-${SHOT_TO} ms: exactly the first $edges edges of the $checked-point figure, pixel for pixel"
      fi
      seen="$seen $checked:$edges"
    else
      fail "333 ms, ${SHOT_FROM}-${SHOT_TO} ms: $edges edges of the $checked-point figure, not $low to $high"
    fi
  done
  [[ $seen == *" 7:7"* && $seen == *" 8:"* ]] ||
    fail "333 ms: the shots did not see both the complete first figure and the second ($seen)"
  press_key "$LUMORA_WID" Escape
  expect_exit 5 "333 ms, Escape"
fi

finish
