#!/usr/bin/env bash
# The configuration window on a desktop at 200 %, asked for as a user's
# desktop asks every Qt program: QT_SCALE_FACTOR=2, and Xft.dpi 192 in the
# X resources. lumora /c opens a window about twice the designed 542x309,
# whose options panel is twice the designed 281 pixels wide with every
# control at twice its designed place (two spots between controls are the
# panel's silver, the Lines Color and Background color buttons show at its
# foot),
# and whose drawing area keeps its device pixels: Start, clicked at the
# button's doubled place, draws the 7-point figure with one-pixel lines,
# exact for the area's own size. Screenshots: scaled-*.png.
set -euo pipefail
export TEST_NAME=hidpi_config
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
require_tool "$WINDOW_CLOSE"

xvfb_start 1920x1080x24
scale=2
panel=$((281 * scale))

# pixel NAME X Y: the colour of one pixel of screenshot NAME as rrggbb.
pixel() {
  convert "$E2E_OUT/$1.png" -format "%[hex:p{$2,$3}]" info: | tr 'A-F' 'a-f' | cut -c1-6
}

# silver RRGGBB: the panel's silver c0c0c0, or the grey a shade darker that
# Qt's style fills a group box with.
silver() {
  local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2}))
  ((r == g && g == b && r >= 0xb8 && r <= 0xc0))
}

run_case() {
  local name=$1
  start_scaled_config "$@" || return 0
  local label=$CASE_LABEL
  local wid=$LUMORA_WID x y w h
  read -r x y w h < <(window_geometry "$XVFB_DISPLAY" "$wid")
  # The client area: twice 542x309 less the frame (4, 23, 4, 4).
  if ((w == 542 * scale - 8 && h == 309 * scale - 27)); then
    pass "$label: a ${w}x${h} window at ($x,$y), twice the design"
  else
    fail "$label: the window is ${w}x${h} at ($x,$y), not $((542 * scale - 8))x$((309 * scale - 27))"
  fi

  local surface="$((x + panel)),$y,$((w - panel)),$h"
  wait_for_check "$name-shown" 10 --blank --surface "$surface" || true
  shoot "$name-shown"
  # Right of the fourth label and between the last check box and the Font
  # Color button: the panel's silver. In the Lines Color and Background
  # color buttons: not the panel's silver, the buttons show.
  local spots_ok=yes spot px py want colour is
  for spot in "150 100 silver" "188 250 silver" "47 272 button" "144 272 button"; do
    read -r px py want <<<"$spot"
    colour=$(pixel "$name-shown" $((x + px * scale)) $((y + py * scale)))
    is=button
    silver "$colour" && is=silver
    [[ $is == "$want" ]] || spots_ok="no: $colour at twice ($px,$py), expected $want"
  done
  if [[ $spots_ok == yes ]]; then
    pass "$label: the silver panel is ${panel} pixels wide, with the colour buttons at its foot"
  else
    fail "$label: the panel at twice its design: $spots_ok"
  fi

  # Start, at the centre of its doubled place (200, 140, 75 x 25).
  xdo mousemove $((x + (200 + 37) * scale)) $((y + (140 + 12) * scale)) click 1
  local started
  started=$(date +%s%N)
  sleep "$(awk -v ms=$((2500 - $(elapsed_ms "$started"))) 'BEGIN {print (ms > 0 ? ms / 1000 : 0)}')"
  if wait_for_check "$name" 10 --points 7 --surface "$surface" --diff "$E2E_OUT/$name-diff.ppm"; then
    pass "$label: $(grep 'edges of' "$E2E_OUT/$name-check.txt" | sed 's/^ok: //') in the $((w - panel))x$h drawing area"
  else
    fail "$label: the drawing area $surface does not show the 7-point figure at its own pixels:"
    sed 's/^/    /' "$E2E_OUT/$name-check.txt"
  fi

  close_window "$wid"
  expect_exit 5 "$label, window closed"
}

run_case scaled-factor '' QT_SCALE_FACTOR=2
run_case scaled-xft 192

finish
