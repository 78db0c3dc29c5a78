#!/usr/bin/env bash
# The configuration window at a desktop scale beyond sense reads it as the
# nearest sane one: with Xft.dpi 1, 1000 or 100000, or QT_SCALE_FACTOR 0.01
# or 50, on a 1920x1080 screen, lumora /c maps its window wholly inside the
# screen, with memory to spare (below 150 MB at its peak), and Help/About
# opens the help window inside the screen too. At a real 200 % (Xft.dpi 192)
# on a 1280x800 screen both windows lie within the screen as well.
# Screenshots: CASE.png.
set -euo pipefail
export TEST_NAME=scale_bounds
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

SCREEN_W=0
SCREEN_H=0
# screen WxH: a fresh virtual screen of that size.
screen() {
  xvfb_stop
  xvfb_start "$1x24"
  SCREEN_W=${1%x*}
  SCREEN_H=${1#*x}
}

# inside LABEL WINDOW WHAT: the window lies wholly on the screen.
inside() {
  local x y w h
  read -r x y w h <<<"$(window_geometry "$XVFB_DISPLAY" "$2")"
  if ((w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= SCREEN_W && y + h <= SCREEN_H)); then
    pass "$1: $3 ${w}x${h} at ($x,$y) lies within the ${SCREEN_W}x${SCREEN_H} screen"
    return 0
  fi
  fail "$1: $3 ${w}x${h} at ($x,$y) is not within the ${SCREEN_W}x${SCREEN_H} screen"
  return 1
}

# run_case NAME XFT [VAR=VALUE...]
run_case() {
  local name=$1
  rm -rf "$E2E_TMP/config/lumora"
  start_scaled_config "$@" || return 0
  local label=$CASE_LABEL
  sleep 0.5
  shoot "$name"
  inside "$label" "$LUMORA_WID" "the window" || true
  expect_memory_below "$label" 150
  # Help/About: the window's client area scaled as the panel is, so the
  # button's place is found from the window's size (542 x 309 less the
  # frame at 96 dpi is 534 x 282).
  local x y w h
  read -r x y w h <<<"$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")"
  xdo mousemove $((x + w * 237 / 534)) $((y + h * 224 / 282)) click 1
  local help
  if help=$(find_window "$XVFB_DISPLAY" Help/About 10); then
    inside "$label" "$help" "the help window" || true
  else
    fail "$label: Help/About opened no help window"
  fi
  close_window "$LUMORA_WID"
  expect_exit 5 "$label, window closed"
}

screen 1920x1080
run_case xft-1 1
run_case xft-1000 1000
run_case xft-100000 100000
run_case factor-0.01 '' QT_SCALE_FACTOR=0.01
run_case factor-50 '' QT_SCALE_FACTOR=50
screen 1280x800
run_case small-xft-192 192

finish
