#!/usr/bin/env bash
# The full-screen run in a Wayland session, through Xwayland, as GNOME and
# KDE Wayland sessions run it: Weston with its Xwayland, the program given
# both WAYLAND_DISPLAY and Xwayland's DISPLAY. Weston runs on its X11 back end
# in a 1280x800 virtual X server, so that the keyboard and mouse of that
# server are Weston's seat, and what Weston shows is checked as the user
# would see it. lumora /s covers Weston's screen (its panel too) and draws the
# first figure; Escape ends it with status 0, and so does a click on a second
# run. Skipped (status 77) when Weston or Xwayland is not installed.
#
# (Weston's headless back end runs here too, and the program draws under its
# Xwayland, but it has no seat: a key sent through XTEST reaches no window,
# and a pointer movement through XTEST crashes Xwayland 22.1. So input needs
# a back end with a seat.)
set -euo pipefail
export TEST_NAME=wayland
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"

if ! command -v weston >/dev/null || ! command -v Xwayland >/dev/null; then
  echo "skip: weston or Xwayland is not installed"
  exit 77
fi

xvfb_start 1280x800x24

# Weston with its Xwayland, in the test's own runtime directory. Weston
# chooses Xwayland's display itself and names it in its log; Xwayland starts
# at the first X connection.
wayland_socket=lumora-e2e
weston_log=$E2E_OUT/weston.log
DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$E2E_TMP/runtime weston --backend=x11-backend.so \
  --use-pixman --width=1280 --height=800 --xwayland --socket="$wayland_socket" \
  --idle-time=0 --log="$weston_log" </dev/null >"$E2E_OUT/weston.out" 2>&1 &
E2E_HELPER_PIDS+=($!)
xwayland_display=
for ((i = 0; i < 200; i++)); do
  xwayland_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
    "$weston_log" 2>/dev/null || true)
  [[ -n $xwayland_display ]] && break
  sleep 0.05
done
if [[ -z $xwayland_display ]] || ! wait_for_display "$xwayland_display" 10; then
  fail "no Xwayland under Weston: $(tail -n 5 "$weston_log" "$E2E_OUT/weston.out" 2>&1)"
  finish
fi
pass "Weston runs with Xwayland on $xwayland_display"

# run_case NAME HOW: lumora /s; checks the window and the first figure on
# Weston's screen, then ends the run by HOW (Escape or click).
run_case() {
  local name=$1 how=$2 label="lumora /s under Xwayland, ended by $2"
  echo "--- $label"
  start_lumora_env "$name" DISPLAY="$xwayland_display" WAYLAND_DISPLAY="$wayland_socket" /s
  local wid
  if ! wid=$(find_window "$xwayland_display" Lumora 10); then
    fail "$label: no visible window titled Lumora within 10 s"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
    return 0
  fi
  local geometry
  geometry=$(window_geometry "$xwayland_display" "$wid")
  if [[ $geometry == "0 0 1280 800" ]]; then
    pass "$label: the window covers Xwayland's screen ($geometry)"
  else
    fail "$label: window at x y w h = $geometry, not the whole 1280x800 screen"
  fi
  if wait_for_check "$name" 10 --points 7; then
    pass "$label: Weston shows $(grep 'edges of' "$E2E_OUT/$name-check.txt" | sed 's/^ok: //')"
  else
    fail "$label: Weston's screen shows no 7-point figure within 10 s:"
    sed 's/^/    /' "$E2E_OUT/$name-check.txt"
  fi
  if [[ $how == Escape ]]; then
    xdo mousemove 640 400 sleep 0.2 key Escape
  else
    xdo mousemove 640 400 sleep 0.2 click 1
  fi
  expect_exit 5 "$label"
}

run_case escape Escape
run_case click click

finish
