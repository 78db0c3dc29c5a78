#!/usr/bin/env bash
# lumora --idle in an X session with no screen-saver host: Xvfb, whose
# MIT-SCREEN-SAVER extension gives the idle time. Input is xdotool's (XTEST,
# which the server counts as the keyboard's); the inhibitor is an X
# application's XScreenSaverSuspend. The cases are idle_lib.sh's. Runs on a
# private session bus without GNOME's idle monitor, so that the X source is
# the one chosen.
set -euo pipefail
export TEST_NAME=idle_x11
# shellcheck source=tests/e2e/idle_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/idle_lib.sh"

xvfb_start 1024x768x24
SESSION_DISPLAY=$XVFB_DISPLAY
SESSION_SIZE=1024x768
IDLE_SOURCE="MIT-SCREEN-SAVER on X display $XVFB_DISPLAY, with XScreenSaverSuspend"
IDLE_ENV=(DISPLAY="$XVFB_DISPLAY")
SUSPENDER_PID=

session_type() { xdo key shift; }
session_escape() { xdo key Escape; }
inhibit_start() {
  DISPLAY=$XVFB_DISPLAY "$E2E_TOOLS/x11_screen_saver" suspend >"$E2E_OUT/suspender.log" 2>&1 \
    </dev/null &
  SUSPENDER_PID=$!
  E2E_HELPER_PIDS+=("$SUSPENDER_PID")
  wait_until 5 grep -q suspended "$E2E_OUT/suspender.log" ||
    fail "x11_screen_saver did not suspend the screen saver"
}
inhibit_stop() { stop_pid "$SUSPENDER_PID"; }

run_idle_cases
finish
