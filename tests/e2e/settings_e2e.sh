#!/usr/bin/env bash
# A setting changed in the configuration window as a user changes it reaches
# the next full-screen run: in /c, the start number of points is typed as 12
# and "Close On Mouse Move" is clicked on; both are saved at once. The window
# is closed, and /s then draws a 12-point figure, pixel for pixel, and a
# second mouse movement ends it.
# Booleans are saved as 0 or 1: stored as 5 and 7 (a hand-edited file), a
# run and its close by a click leave them 1.
set -euo pipefail
export TEST_NAME=settings
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
require_tool "$WINDOW_CLOSE"

# expect_stored NAME WANT WHAT: the settings file holds NAME = WANT within 2 s.
expect_stored() {
  local got='' i
  for ((i = 0; i < 20; i++)); do
    got=$(stored_int "$1")
    [[ "$got" == "$2" ]] && break
    sleep 0.1
  done
  if [[ "$got" == "$2" ]]; then
    pass "$3: $1 = $2 saved at once"
  else
    fail "$3: $1 is '${got}' in the settings file, expected $2"
  fi
}

xvfb_start 1920x1080x24

echo "--- lumora /c"
start_lumora config /c
lumora_window "/c" || finish
wid=$LUMORA_WID
read -r wx wy _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$wid")"
# The panel is drawn once its first edit box shows white where it is clicked.
wait_for_pixel config-up $((wx + 216 + 20)) $((wy + 16 + 12)) ffffff 10 || true

# The start number of points: click into its box, select all, type 12.
xdo mousemove $((wx + 216 + 20)) $((wy + 16 + 12)) click 1
xdo key ctrl+a
xdo type --delay 50 12
expect_stored num 12 "typed 12 as the start number of points"

# "Close On Mouse Move": a click on the check box.
expect_stored closeonmove 0 "before the click"
xdo mousemove $((wx + 16 + 8)) $((wy + 224 + 8)) click 1
expect_stored closeonmove 1 "clicked Close On Mouse Move"
shoot config

close_window "$wid"
expect_exit 5 "closing the configuration window"

echo "--- lumora /s"
start_lumora run /s
lumora_window "/s" || finish
if wait_for_check run 10 --points 12 --diff "$E2E_OUT/run-diff.ppm"; then
  pass "/s draws the 12-point figure: $(grep 'edges of' "$E2E_OUT/run-check.txt" | sed 's/^ok: //')"
else
  fail "/s does not show a 12-point figure:"
  sed 's/^/    /' "$E2E_OUT/run-check.txt"
fi

# The first movement only records the position; the next one closes.
xdo mousemove 700 500
sleep 0.3
xdo mousemove 760 540
expect_exit 5 "/s with Close On Mouse Move, a second movement"

echo "--- booleans stored as other numbers"
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\Velmoth]' '"randomcolor"=dword:00000005' \
  '"closeonclick"=dword:00000007' '' >"$E2E_TMP/config/lumora/settings.reg"
start_lumora booleans /s
lumora_window "/s, booleans 5 and 7" || finish
sleep 1
xdo mousemove 700 500 click 1
expect_exit 5 "/s, booleans 5 and 7, a click"
if [[ "$(stored_int randomcolor) $(stored_int closeonclick)" == "1 1" ]]; then
  pass "/s: randomcolor 5 and closeonclick 7 are saved as 1"
else
  fail "/s: randomcolor is '$(stored_int randomcolor)', closeonclick '$(stored_int closeonclick)'"
fi

finish
