#!/usr/bin/env bash
# The full-screen run of lumora.scr on two monitors: an X server with two
# 1280x800 heads side by side (Xephyr with Xinerama, nested in Xvfb). Wine
# lists both monitors once it reads them from Xinerama instead of RandR,
# whose nested-server version reports only the first head; this test sets
# that in a wine prefix of its own. Checked there:
# - wine lists the two monitors, the first primary;
# - the cover window tests pass;
# - the run covers the first monitor, which shows the first figure exactly as
#   a single 1280x800 screen would, border ring included, and the second
#   monitor is black;
# - a click on the second monitor closes the run within a second, which
#   saves the settings;
# - with closing by click off, a click there does nothing, and movement
#   there closes the run when closing by movement is on, within a second;
# - Escape typed after a click on the second monitor ends the run without
#   saving, within a second.
set -euo pipefail
export TEST_NAME=monitors
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"

# shellcheck source=tests/wine_e2e/wine_e2e_args.sh
source "$here/wine_e2e_args.sh"
if ! command -v Xephyr >/dev/null 2>&1; then
  echo "Xephyr is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

XEPHYR_PID=
stop_servers() {
  wine_stop
  stop_pid "$XEPHYR_PID"
  xvfb_stop
}
trap stop_servers EXIT

XVFB_LOG=$(mktemp)
xvfb_start 2560x800x24 || exit 2
xephyr_start 1280x800 1280x800 || {
  echo "Xephyr did not start:" >&2
  cat "$XVFB_LOG" >&2
  exit 2
}
rm -f "$XVFB_LOG"

# A prefix of this test's own: its server keeps the display it started on,
# and the Xinerama setting would not suit the other tests.
export WINEPREFIX=${LUMORA_WINE_MONITORS_PREFIX:-$(dirname "$LUMORA_SCR")/wine-monitors-prefix}
export DISPLAY=$XEPHYR_DISPLAY
wine_find "$LUMORA_ARCH" || exit 2
[[ -d "$WINEPREFIX" ]] && wine_stop
wine_start "$WINEPREFIX" "$LUMORA_ARCH" || exit 2
x11_driver_key='HKCU\Software\Wine\X11 Driver'
if ! "$WINE64" reg query "$x11_driver_key" /v UseXRandR </dev/null 2>/dev/null | grep -q 'REG_SZ *N'; then
  "$WINE64" reg add "$x11_driver_key" /v UseXRandR /d N /f </dev/null >/dev/null 2>&1
  # Read when the server's desktop process starts.
  wine_stop
  wine_start "$WINEPREFIX" "$LUMORA_ARCH" || exit 2
fi

XVFB_DISPLAY=$XEPHYR_DISPLAY WINE_E2E_SHARED=1
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$here/wine_e2e_common.sh"
trap 'wine_e2e_cleanup; stop_servers' EXIT
require_tool "$SCREEN_CHECK"
MONITOR_LIST=$WINDOWS_TOOLS/monitor_list.exe
COVER_TEST=$WINDOWS_TOOLS/cover_windows_test.exe
require_tool "$MONITOR_LIST"
require_tool "$COVER_TEST"

wine_run "$MONITOR_LIST" </dev/null 2>/dev/null | tr -d '\r' >"$E2E_OUT/monitors.txt" || true
echo "wine lists these monitors (left top right bottom):"
sed 's/^/    /' "$E2E_OUT/monitors.txt"
if [[ "$(cat "$E2E_OUT/monitors.txt")" == $'0 0 1280 800 primary\n1280 0 2560 800 other' ]]; then
  pass "wine lists the two heads as two monitors, the first primary"
else
  fail "wine does not list the two heads as two monitors"
  finish
fi

if wine_run "$COVER_TEST" </dev/null >"$E2E_OUT/cover-test.log" 2>&1 &&
  ! grep -q SKIPPED "$E2E_OUT/cover-test.log"; then
  pass "cover windows: $(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$E2E_OUT/cover-test.log")"
else
  fail "cover windows:"
  sed 's/^/    /' "$E2E_OUT/cover-test.log"
fi

# start_run LABEL: starts /s and checks that its window covers the first
# monitor.
start_run() {
  start_lumora "$1" /s
  lumora_window "$1" || finish
  local geometry
  geometry=$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")
  if [[ $geometry == "0 0 1280 800" ]]; then
    pass "$1: the window covers the first monitor ($geometry)"
  else
    fail "$1: window at x y w h = $geometry, not the first monitor 0 0 1280 800"
  fi
}

# The screens: the first figure on the first monitor, the second black.
reg_clear
xdo mousemove 640 400
start_run click
# Edges come every 333 ms; the 7-point figure takes 8 ticks and stays 1.5 s.
sleep 2.5
still_running "/s" || finish
shoot two-monitors
if "$SCREEN_CHECK" "$E2E_OUT/two-monitors.ppm" --surface 0,0,1280,800 --points 7 \
  --diff "$E2E_OUT/two-monitors-diff.ppm" >"$E2E_OUT/two-monitors-check.txt" 2>&1; then
  pass "first monitor: $(grep 'edges of' "$E2E_OUT/two-monitors-check.txt" | sed 's/^ok: //')"
else
  fail "first monitor: it does not show the 7-point figure:"
  sed 's/^/    /' "$E2E_OUT/two-monitors-check.txt"
fi
brightest=$(convert "$E2E_OUT/two-monitors.png" -crop 1280x800+1280+0 +repage -format '%[fx:maxima]' info:)
if [[ $brightest == 0 ]]; then
  pass "second monitor: black"
else
  fail "second monitor: not black (brightest value $brightest, screen: two-monitors.png)"
fi

# missing NAME WHAT: the key holds no value NAME.
missing() {
  if [[ -z "$(reg_value "$1")" ]]; then
    pass "$2: $1 is missing"
  else
    fail "$2: $1 is '$(reg_value "$1")' in the registry, expected none"
  fi
}

# A click on the second monitor closes the run, which saves: a value deleted
# while it runs is written back. (One another program changes meanwhile
# would stay as that program left it.)
reg_delete num
missing num "deleted while running"
start=$(date +%s%N)
xdo mousemove 1900 400 click 1
expect_prompt_exit "$start" "a click on the second monitor"
expect_dword num 7 "closed by a click on the second monitor"

# Closing by click off, by movement on: a click on the second monitor does
# nothing, a movement there closes the run.
reg_clear
reg_set closeonclick REG_DWORD 0
reg_set closeonmove REG_DWORD 1
xdo mousemove 1800 300
start_run move
sleep 1
reg_delete int2
xdo click 1
sleep 1
still_running "a click on the second monitor with closing by click off" || finish
pass "a click on the second monitor with closing by click off: still running"
# The first position may be taken when the window shows or at the first
# step; the second step moves away from it either way. The time runs from
# the first.
start=$(date +%s%N)
xdo mousemove 1850 350
sleep 0.2
xdo mousemove 1900 450
expect_prompt_exit "$start" "movement on the second monitor"
expect_dword int2 1500 "closed by movement on the second monitor"

# Escape after a click on the second monitor: the keyboard is still the
# form's, and Escape ends the run without saving.
reg_clear
reg_set closeonclick REG_DWORD 0
xdo mousemove 1800 300
start_run escape
sleep 1
reg_delete num
xdo click 1
sleep 0.5
still_running "Escape" || finish
start=$(date +%s%N)
xdo key Escape
expect_prompt_exit "$start" "Escape after a click on the second monitor"
missing num "Escape, nothing saved"

finish
