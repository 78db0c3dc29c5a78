#!/usr/bin/env bash
# Two windows on one settings file lose nothing of each other's. Every save
# writes all sixteen values, each window from its own copy, read at its
# start; a value a window has not changed since must not undo another
# window's change.
# - The configuration window is open; a screen-saver run is sped up (+) and
#   closed by a click: the file holds its new time per edge. Ticking "Display
#   Time" in the configuration window then saves every value again: the time
#   per edge stays the one the screen saver wrote, next to the newly ticked
#   box; and so it stays when the configuration window closes.
# - Two screen-saver runs: the second, on top, is sped up and closed by a
#   click; the click that then closes the first, which changed nothing,
#   keeps the second one's time per edge.
set -euo pipefail
export TEST_NAME=two_windows
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$WINDOW_CLOSE"

xvfb_start 1280x800x24

# run_window [EXCEPT]: waits up to 10 s for a screen-saver window (the one as
# large as the screen) other than EXCEPT and sets RUN_WID to it.
run_window() {
  local i id w h
  RUN_WID=
  for ((i = 0; i < 100; i++)); do
    for id in $(xdo search --onlyvisible --name '^Lumora$' 2>/dev/null); do
      [[ $id == "${1:-}" ]] && continue
      read -r _ _ w h <<<"$(window_geometry "$XVFB_DISPLAY" "$id")"
      if [[ "$w $h" == "1280 800" ]]; then
        RUN_WID=$id
        return 0
      fi
    done
    sleep 0.1
  done
  fail "/s: no full-screen window within 10 s"
  return 1
}

# speed_up_and_close LABEL: + in the run on top (RUN_WID, LUMORA_PID), then a
# click that ends it.
speed_up_and_close() {
  sleep 1
  press_key "$RUN_WID" plus
  sleep 0.5
  xdo mousemove 640 400 click 1
  expect_exit 5 "$1, a click"
}

echo "--- the configuration window and a screen-saver run"
start_lumora config /c
lumora_window "/c" || finish
config_wid=$LUMORA_WID
config_pid=$LUMORA_PID
E2E_HELPER_PIDS+=("$config_pid")
sleep 1
if [[ "$(stored_int int)" == 333 && "$(stored_int displaytime)" == 0 ]]; then
  pass "/c: the start wrote the defaults (int 333, displaytime 0)"
else
  fail "/c: after the start int is '$(stored_int int)', displaytime '$(stored_int displaytime)'"
fi

start_lumora run /s
run_window || finish
speed_up_and_close "/s"
if [[ "$(stored_int int)" == 222 ]]; then
  pass "/s: + and the close saved int 222"
else
  fail "/s: int is '$(stored_int int)' after + and the close, not 222"
fi

# Display Time, in the options panel at the left of the configuration
# window's client area.
LUMORA_PID=$config_pid
read -r x y _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$config_wid")"
xdo mousemove $((x + 16 + 8)) $((y + 192 + 8)) click 1
sleep 1
shoot config-ticked
if [[ "$(stored_int displaytime)" == 1 && "$(stored_int int)" == 222 ]]; then
  pass "/c: ticking Display Time saved it and kept the screen saver's int 222"
else
  fail "/c: after the tick displaytime is '$(stored_int displaytime)', int '$(stored_int int)'"
fi
close_window "$config_wid"
expect_exit 5 "/c, closed"
if [[ "$(stored_int int)" == 222 && "$(stored_int displaytime)" == 1 ]]; then
  pass "/c: the close kept int 222 and displaytime 1"
else
  fail "/c: after the close int is '$(stored_int int)', displaytime '$(stored_int displaytime)'"
fi

echo "--- two screen-saver runs"
start_lumora first /s
run_window || finish
first_wid=$RUN_WID
first_pid=$LUMORA_PID
E2E_HELPER_PIDS+=("$first_pid")
start_lumora second /s
run_window "$first_wid" || finish
speed_up_and_close "the second /s"
if [[ "$(stored_int int)" == 148 ]]; then
  pass "the second /s: + and the close saved int 148"
else
  fail "the second /s: int is '$(stored_int int)' after + and the close, not 148"
fi
LUMORA_PID=$first_pid
sleep 0.5
xdo mousemove 600 400 click 1
expect_exit 5 "the first /s, a click"
if [[ "$(stored_int int)" == 148 && "$(stored_int displaytime)" == 1 ]]; then
  pass "the first /s: its close kept int 148 and displaytime 1"
else
  fail "the first /s: after its close int is '$(stored_int int)', displaytime '$(stored_int displaytime)'"
fi

finish
