#!/usr/bin/env bash
# The full-screen run of lumora.scr (/s) on a 1920x1080 virtual screen: the
# window covers the whole screen, and a few seconds in the screen shows the
# border ring, the count box and exactly the first edges of the first
# 7-point figure, pixel for pixel as our own sequencer draws them; Escape ends
# the program with status 0.
set -euo pipefail
export TEST_NAME=fullscreen
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_e2e_common.sh"
require_tool "$SCREEN_CHECK"

start_lumora run /s
lumora_window "/s" || finish
wid=$LUMORA_WID
geometry=$(window_geometry "$XVFB_DISPLAY" "$wid")
if [[ $geometry == "0 0 1920 1080" ]]; then
  pass "/s: the window covers the screen ($geometry)"
else
  fail "/s: window at x y w h = $geometry, not the whole 1920x1080 screen"
fi

# Edges come every 333 ms; the 7-point figure takes 8 ticks and stays 1.5 s:
# 2.5 s in (or a little later on a slow machine) it is on the screen.
sleep 2.5
still_running "/s" || finish
if wait_for_check run 20 --points 7 --diff "$E2E_OUT/run-diff.ppm"; then
  pass "/s: $(grep 'edges of' "$E2E_OUT/run-check.txt" | sed 's/^ok: //')"
else
  fail "/s: the screen does not show the 7-point figure:"
  sed 's/^/    /' "$E2E_OUT/run-check.txt"
  convert "$E2E_OUT/run-diff.ppm" "$E2E_OUT/run-diff.png" 2>/dev/null || true
fi

press_key "$wid" Escape
expect_exit 5 "/s, Escape"

finish
