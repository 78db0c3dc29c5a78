#!/usr/bin/env bash
# lumora --idle on KDE Plasma: KWin on its virtual back end with Xwayland
# (kwin_wayland --virtual --xwayland), on the test's own session bus. KWin's
# ext-idle-notify-v1 gives the idle time, and its notification honours
# KWin's idle inhibitors. Keys come through KWin's fake input (fake_input,
# allowed by KWIN_WAYLAND_NO_PERMISSION_CHECKS), which KWin takes as the
# seat's; the inhibitor is a Wayland window with an idle inhibitor
# (idle_inhibitor), as a video player's. The cases are idle_lib.sh's.
# Skipped (status 77) when KWin or Xwayland is missing.
set -euo pipefail
if [[ -z ${LUMORA_IDLE_PRIVATE_BUS:-} ]]; then
  command -v dbus-run-session >/dev/null || {
    echo "skip: dbus-run-session is not installed"
    exit 77
  }
  LUMORA_IDLE_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
export TEST_NAME=idle_kde
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
# shellcheck source=tests/e2e/idle_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/idle_lib.sh"
require_tool "$SCREEN_CHECK"

if ! command -v kwin_wayland >/dev/null || ! command -v Xwayland >/dev/null; then
  echo "skip: kwin_wayland or Xwayland is not installed"
  exit 77
fi

# Debian's kwin_wayland carries the file capability CAP_SYS_RESOURCE (to
# raise its scheduling limits), which no process may exec where that
# capability is outside its bounding set, as in containers. A copy carries
# none, and runs the same.
kwin=$E2E_TMP/kwin_wayland
cp "$(command -v kwin_wayland)" "$kwin"

socket=lumora-idle-e2e
XDG_RUNTIME_DIR=$E2E_TMP/runtime XDG_CONFIG_HOME=$E2E_TMP/config KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
  "$kwin" --virtual --xwayland --no-lockscreen --socket "$socket" --width 1024 --height 768 \
  </dev/null >"$E2E_OUT/kwin.log" 2>&1 &
kwin_pid=$!
E2E_HELPER_PIDS+=("$kwin_pid")
xwayland_args=
kwin_xwayland() {
  local pid
  pid=$(pgrep -P "$kwin_pid" -x Xwayland | head -n 1) || return 1
  xwayland_args=$(tr '\0' ' ' <"/proc/$pid/cmdline")
}
if ! wait_until 30 kwin_xwayland; then
  fail "no Xwayland under KWin: $(tail -n 5 "$E2E_OUT/kwin.log")"
  finish
fi
SESSION_DISPLAY=$(awk '{print $2}' <<<"$xwayland_args")
if ! wait_for_display "$SESSION_DISPLAY" 20; then
  fail "KWin's Xwayland on $SESSION_DISPLAY does not answer"
  finish
fi
pass "KWin runs with Xwayland on $SESSION_DISPLAY"
SESSION_SIZE=1024x768
IDLE_SOURCE="ext-idle-notify-v1 on Wayland display $socket"
IDLE_ENV=(WAYLAND_DISPLAY="$socket" DISPLAY="$SESSION_DISPLAY")
INHIBITOR_PID=

wayland_tool() {
  XDG_RUNTIME_DIR=$E2E_TMP/runtime WAYLAND_DISPLAY=$socket timeout 10 "$@" </dev/null
}
session_type() { wayland_tool "$E2E_TOOLS/fake_input" key 30 || fail "KWin took no fake key"; }
session_escape() { wayland_tool "$E2E_TOOLS/fake_input" key 1 || fail "KWin took no fake Escape"; }
inhibit_start() {
  # Started here, not in a function's subshell, so that its process is the one stopped.
  XDG_RUNTIME_DIR=$E2E_TMP/runtime WAYLAND_DISPLAY=$socket "$E2E_TOOLS/idle_inhibitor" \
    >"$E2E_OUT/inhibitor.log" 2>&1 </dev/null &
  INHIBITOR_PID=$!
  E2E_HELPER_PIDS+=("$INHIBITOR_PID")
  wait_until 10 grep -q inhibiting "$E2E_OUT/inhibitor.log" ||
    fail "idle_inhibitor showed no window: $(cat "$E2E_OUT/inhibitor.log")"
}
inhibit_stop() { stop_pid "$INHIBITOR_PID"; }

run_idle_cases
finish
