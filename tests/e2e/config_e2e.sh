#!/usr/bin/env bash
# The configuration switches (/c, -C, /c:1234) open the windowed layout: a
# window of about 542x309, not full screen, whose drawing area on the right
# (right of the 281-pixel options panel) shows only the cleared surface with
# its border ring, nothing drawn; Escape does not reach the window while a
# control of the panel has the focus; closing the window ends the program with
# status 0.
set -euo pipefail
export TEST_NAME=config
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
require_tool "$WINDOW_CLOSE"

xvfb_start 1920x1080x24
panel_width=281

run_case() {
  local name=$1 arg=$2
  local label="lumora $arg"
  echo "--- $label"
  start_lumora "$name" "$arg"

  lumora_window "$label" || return 0
  local wid=$LUMORA_WID
  local x y w h
  read -r x y w h < <(window_geometry "$XVFB_DISPLAY" "$wid")
  if ((w >= 400 && w <= 700 && h >= 200 && h <= 450)); then
    pass "$label: a ${w}x${h} window at ($x,$y)"
  else
    fail "$label: the window is ${w}x${h} at ($x,$y), not about 542x309"
  fi

  # Once the cleared surface shows, give it time in which a running animation
  # would have drawn edges.
  local surface="$((x + panel_width)),$y,$((w - panel_width)),$h"
  wait_for_check "$name" 10 --blank --surface "$surface" || true
  sleep 1.5
  if ! kill -0 "$LUMORA_PID" 2>/dev/null; then
    fail "$label: the program ended on its own"
    expect_exit 1 "$label"
    return
  fi
  shoot "$name"
  if "$SCREEN_CHECK" "$E2E_OUT/$name.ppm" --blank --surface "$surface" \
    >"$E2E_OUT/$name-check.txt" 2>&1; then
    pass "$label: the drawing area $surface shows the cleared surface, nothing drawn"
  else
    fail "$label: the drawing area $surface is not a cleared surface:"
    sed 's/^/    /' "$E2E_OUT/$name-check.txt"
  fi

  # The first control of the panel has the focus and takes the key.
  press_key "$wid" Escape
  sleep 0.5
  if kill -0 "$LUMORA_PID" 2>/dev/null; then
    pass "$label: Escape with a panel control focused leaves the window open"
  else
    fail "$label: Escape ended the program although a panel control has the focus"
    expect_exit 1 "$label, Escape"
    return
  fi

  close_window "$wid"
  expect_exit 5 "$label, window closed"
}

run_case slash-c /c
run_case dash-C -C
run_case with-handle /c:1234

finish
