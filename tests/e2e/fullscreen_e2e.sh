#!/usr/bin/env bash
# The full-screen run (/s, no argument, and a one-character argument) on a
# 1920x1080 virtual screen: the window covers the whole screen; a few seconds
# in, the screen shows the border ring, the count box and exactly the first
# edges of the first 7-point figure, pixel for pixel; with /s, a few seconds
# later the cleared screen shows the first edges of the 8-point figure; Escape
# ends the program with status 0.
set -euo pipefail
export TEST_NAME=fullscreen
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"

xvfb_start 1920x1080x24

# check_figure LABEL NAME POINTS SHOWN MS: MS after SHOWN (date +%s%N when
# the window appeared), or within 10 s more on a slow machine, the screen
# shows the first edges of a figure of POINTS points. Returns 1 when the
# program is no longer running.
check_figure() {
  local label=$1 name=$2 points=$3 shown=$4 at_ms=$5
  local wait_ms=$((at_ms - $(elapsed_ms "$shown")))
  if ((wait_ms > 0)); then
    sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  fi
  if ! kill -0 "$LUMORA_PID" 2>/dev/null; then
    fail "$label: the program ended on its own"
    expect_exit 1 "$label"
    return 1
  fi
  if wait_for_check "$name" 10 --points "$points" --diff "$E2E_OUT/$name-diff.ppm"; then
    pass "$label: $(grep 'edges of' "$E2E_OUT/$name-check.txt" | sed 's/^ok: //')"
  else
    fail "$label: the screen does not show the $points-point figure:"
    sed 's/^/    /' "$E2E_OUT/$name-check.txt"
    convert "$E2E_OUT/$name-diff.ppm" "$E2E_OUT/$name-diff.png" 2>/dev/null || true
  fi
}

# run_case NAME SECOND [ARG]: one full-screen run with ARG (none when
# missing); SECOND=yes also checks the second figure.
run_case() {
  local name=$1 second=$2
  shift 2
  local label="lumora${1:+ $1}"
  echo "--- $label"
  start_lumora "$name" "$@"

  lumora_window "$label" || return 0
  local wid=$LUMORA_WID
  local shown
  shown=$(date +%s%N)
  local geometry
  geometry=$(window_geometry "$XVFB_DISPLAY" "$wid")
  if [[ $geometry == "0 0 1920 1080" ]]; then
    pass "$label: the window covers the screen ($geometry)"
  else
    fail "$label: window at x y w h = $geometry, not the whole 1920x1080 screen"
  fi

  # Edges come every 333 ms from the first tick on; the 7-point figure takes
  # 8 ticks, then 1.5 s pass before the screen is cleared for the 8-point
  # figure (9 ticks). 2.5 s after the window shows, the first figure is on
  # screen; 6.5 s after, the second.
  check_figure "$label" "$name" 7 "$shown" 2500 || return
  if [[ $second == yes ]]; then
    check_figure "$label" "$name-second" 8 "$shown" 6500 || return
  fi

  press_key "$wid" Escape
  expect_exit 5 "$label, Escape"
}

run_case slash-s yes /s
run_case no-argument no
run_case one-char no p

finish
