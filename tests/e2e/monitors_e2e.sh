#!/usr/bin/env bash
# Two monitors side by side (a nested X server whose Xinerama reports two
# 1280x800 heads on one 2560x800 screen): the full-screen run covers the
# first monitor and shows there the first figure exactly as on a 1280x800
# screen, border and count included; the second monitor is black. A click on
# the second monitor closes the run (closing on click is on) and saves the
# settings; with closing on movement instead, the first movement there only
# records the position and the next one closes the run. A monitor turned off
# and on again during a run (RandR, on a plain virtual screen) leaves it
# running, and a click still closes it.
set -euo pipefail
export TEST_NAME=monitors
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
RANDR_CRTC=$E2E_TOOLS/randr_crtc
require_tool "$RANDR_CRTC"
if ! command -v Xephyr >/dev/null 2>&1; then
  echo "Xephyr is not installed (xserver-xephyr)" >&2
  exit 77
fi

xvfb_start 2600x900x24
xephyr_start 1280x800 1280x800
E2E_HELPER_PIDS+=("$XEPHYR_PID")
# The nested server's runs come first; the virtual screen's own at the end.
HOST_DISPLAY=$XVFB_DISPLAY
XVFB_DISPLAY=$XEPHYR_DISPLAY

settings=$E2E_TMP/config/lumora/settings.reg

# second_monitor_black NAME: the right half of screenshot NAME is black.
second_monitor_black() {
  local brightest
  brightest=$(convert "$E2E_OUT/$1.ppm" -crop 1280x800+1280+0 +repage -format '%[max]' info:)
  if [[ $brightest == 0 ]]; then
    pass "$1: the second monitor is black"
  else
    fail "$1: the second monitor is not black (brightest value $brightest)"
  fi
}

echo "--- lumora /s, the defaults"
start_lumora two /s
if lumora_window "two monitors"; then
  shown=$(date +%s%N)
  geometry=$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")
  if [[ $geometry == "0 0 1280 800" ]]; then
    pass "the window covers the first monitor ($geometry)"
  else
    fail "window at x y w h = $geometry, not the first monitor's 0 0 1280 800"
  fi
  # The first figure (7 points, 8 ticks of 333 ms) is on the screen 2.5 s in.
  wait_ms=$((2500 - $(elapsed_ms "$shown")))
  ((wait_ms <= 0)) || sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  shoot two
  if "$SCREEN_CHECK" "$E2E_OUT/two.ppm" --surface 0,0,1280,800 --points 7 \
    --diff "$E2E_OUT/two-diff.ppm" >"$E2E_OUT/two-check.txt" 2>&1; then
    pass "first monitor: $(grep 'edges of' "$E2E_OUT/two-check.txt" | sed 's/^ok: //')"
  else
    fail "the first monitor does not show the 7-point figure:"
    sed 's/^/    /' "$E2E_OUT/two-check.txt"
  fi
  second_monitor_black two

  # The settings the start-up wrote, less one value: the close writes it back.
  [[ ! -f $settings ]] || sed -i '/^"total"=/d' "$settings"
  xdo mousemove 1900 400
  sleep 0.3
  xdo click 1
  expect_exit 5 "a click on the second monitor"
  if [[ $(stored_int total) == 128 ]]; then
    pass "the close saved the settings"
  else
    fail "the close did not save the settings: total is '$(stored_int total)'"
  fi
fi

echo "--- lumora /s, closing on movement only"
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\Velmoth]' \
  '"closeonmove"=dword:00000001' '"closeonclick"=dword:00000000' >"$settings"
start_lumora move /s
if lumora_window "closing on movement"; then
  sleep 0.5
  xdo mousemove 1900 400
  sleep 0.3
  xdo click 1
  sleep 0.5
  if kill -0 "$LUMORA_PID" 2>/dev/null; then
    pass "the first movement and a click on the second monitor leave the program running"
    xdo mousemove 2000 500
    expect_exit 5 "the next movement on the second monitor"
  else
    fail "the program ended at the first movement or a click on the second monitor"
    expect_exit 1 "closing on movement"
  fi
fi

echo "--- lumora /s, a monitor turned off and on"
XVFB_DISPLAY=$HOST_DISPLAY
rm -f "$settings"
start_lumora changes /s
if lumora_window "monitors changing"; then
  for state in off on; do
    sleep 1
    if ! DISPLAY=$XVFB_DISPLAY "$RANDR_CRTC" "$state" </dev/null; then
      fail "RandR did not turn the monitor $state"
    fi
  done
  sleep 1
  if kill -0 "$LUMORA_PID" 2>/dev/null; then
    pass "the run goes on while the monitors change"
    xdo mousemove 100 100
    sleep 0.3
    xdo click 1
    expect_exit 5 "a click after the change"
  else
    fail "the program ended while the monitors changed"
    expect_exit 1 "monitors changing"
  fi
fi

finish
