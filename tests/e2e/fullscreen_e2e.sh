#!/usr/bin/env bash
# The full-screen run (/s, no argument, and a one-character argument) on a
# 1920x1080 virtual screen: the window covers the whole screen, after about
# three seconds the screen shows the border ring, the count box and exactly the
# first edges of the first 7-point figure, pixel for pixel, and Escape ends
# the program with status 0.
set -euo pipefail
export TEST_NAME=fullscreen
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_screen_check

xvfb_start 1920x1080x24

run_case() {
  local name=$1
  shift
  local label="lumora${1:+ $1}"
  echo "--- $label"
  local start
  start=$(date +%s%N)
  start_lumora "$name" "$@"

  local wid
  if ! wid=$(find_window "$XVFB_DISPLAY" Lumora 10); then
    fail "$label: no visible window titled Lumora within 10 s"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
    return
  fi
  local geometry
  geometry=$(window_geometry "$XVFB_DISPLAY" "$wid")
  if [[ $geometry == "0 0 1920 1080" ]]; then
    pass "$label: the window covers the screen ($geometry)"
  else
    fail "$label: window at x y w h = $geometry, not the whole 1920x1080 screen"
  fi

  # The first figure: 7 edges at 333 ms each, then 1.5 s until the next
  # figure; at 3 s the first figure is on screen.
  local wait_ms=$((3000 - $(elapsed_ms "$start")))
  if ((wait_ms > 0)); then
    sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  fi
  if ! kill -0 "$LUMORA_PID" 2>/dev/null; then
    fail "$label: the program ended on its own"
    expect_exit 1 "$label"
    return
  fi
  shoot "$name"
  if "$SCREEN_CHECK" "$E2E_OUT/$name.ppm" --points 7 --diff "$E2E_OUT/$name-diff.ppm" \
    >"$E2E_OUT/$name-check.txt" 2>&1; then
    pass "$label: $(grep 'edges of' "$E2E_OUT/$name-check.txt" | sed 's/^ok: //')"
  else
    fail "$label: the screen does not show the first figure:"
    sed 's/^/    /' "$E2E_OUT/$name-check.txt"
    convert "$E2E_OUT/$name-diff.ppm" "$E2E_OUT/$name-diff.png" 2>/dev/null || true
  fi

  press_key "$wid" Escape
  expect_exit 5 "$label, Escape"
}

run_case slash-s /s
run_case no-argument
run_case one-char p

finish
