#!/usr/bin/env bash
# A desktop that asks every Qt program to scale by 2 (QT_SCALE_FACTOR=2, as a
# 200% desktop sets it) on a 1920x1080 virtual screen: the full-screen run
# still draws at the screen's own pixels. The window covers the 1920x1080
# screen, and a few seconds in, the border ring, the count box and the first
# edges of the 7-point figure are exact for a 1920x1080 surface, one-pixel
# lines included.
set -euo pipefail
export TEST_NAME=hidpi
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"

xvfb_start 1920x1080x24

for scale in QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=2; do
  label="lumora /s with $scale"
  echo "--- $label"
  log=$E2E_OUT/${scale%%=*}.log
  lumora_env DISPLAY="$XVFB_DISPLAY" "$scale" "$LUMORA" /s </dev/null >"$log" 2>&1 &
  LUMORA_PID=$!
  lumora_window "$label" || continue
  shown=$(date +%s%N)
  geometry=$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")
  if [[ $geometry == "0 0 1920 1080" ]]; then
    pass "$label: the window covers the screen ($geometry)"
  else
    fail "$label: window at x y w h = $geometry, not the whole 1920x1080 screen"
  fi
  # Edges every 333 ms: 2.5 s after the window shows (or a little later on a
  # slow machine), part or all of the first figure is on screen and the
  # second has not begun.
  sleep "$(awk -v ms=$((2500 - $(elapsed_ms "$shown"))) 'BEGIN {print (ms > 0 ? ms / 1000 : 0)}')"
  name=${scale%%=*}
  if wait_for_check "$name" 10 --points 7 --diff "$E2E_OUT/$name-diff.ppm"; then
    pass "$label: $(grep 'edges of' "$E2E_OUT/$name-check.txt" | sed 's/^ok: //')"
  else
    fail "$label: the screen does not show the 7-point figure at 1920x1080:"
    sed 's/^/    /' "$E2E_OUT/$name-check.txt"
  fi
  press_key "$LUMORA_WID" Escape
  expect_exit 5 "$label, Escape"
done

finish
