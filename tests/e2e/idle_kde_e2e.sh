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
export TEST_NAME=idle_kde
# shellcheck source=tests/e2e/idle_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/idle_lib.sh"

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

SESSION_RUNTIME=$E2E_TMP/runtime
SESSION_WAYLAND=lumora-idle-e2e
XDG_RUNTIME_DIR=$SESSION_RUNTIME XDG_CONFIG_HOME=$E2E_TMP/config KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
  "$kwin" --virtual --xwayland --no-lockscreen --socket "$SESSION_WAYLAND" --width 1024 \
  --height 768 </dev/null >"$E2E_OUT/kwin.log" 2>&1 &
kwin_pid=$!
E2E_HELPER_PIDS+=("$kwin_pid")
xwayland_of "$kwin_pid" KWin "$E2E_OUT/kwin.log" 30
xwayland_answers KWin 20
pass "KWin runs with Xwayland on $SESSION_DISPLAY"
SESSION_SIZE=1024x768
IDLE_SOURCE="ext-idle-notify-v1 on Wayland display $SESSION_WAYLAND"
IDLE_ENV=(WAYLAND_DISPLAY="$SESSION_WAYLAND" DISPLAY="$SESSION_DISPLAY")

session_type() { wayland_tool "$E2E_TOOLS/fake_input" key 30 || fail "KWin took no fake key"; }
session_escape() { wayland_tool "$E2E_TOOLS/fake_input" key 1 || fail "KWin took no fake Escape"; }
inhibit_start() { wayland_inhibit_start; }
inhibit_stop() { wayland_inhibit_stop; }

run_idle_cases
finish
