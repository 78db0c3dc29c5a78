#!/usr/bin/env bash
# Lumora under xsecurelock's saver_xscreensaver module, the real one from
# Debian's xsecurelock, as xsecurelock runs it under its password prompt: in
# a window xsecurelock names in XSCREENSAVER_WINDOW in decimal (here a
# 640x480 window at (100, 50)), with the saver picked from ~/.xscreensaver
# (mode "one", Lumora selected, as lumora --add-to-xscreensaver put it there,
# with an option of the user's) among the hacks in
# XSECURELOCK_XSCREENSAVER_PATH. Lumora draws the 12-point figure its option
# asks for in that window, and ends when xsecurelock ends the saver's
# process group with SIGTERM. Skipped (77) without xsecurelock or xrdb.
set -euo pipefail
export TEST_NAME=xsecurelock
module=/usr/libexec/xsecurelock/saver_xscreensaver
if [[ ! -x $module ]] || ! command -v xrdb >/dev/null || ! command -v setsid >/dev/null; then
  echo "xsecurelock: $module, xrdb or setsid is missing (scripts/install-deps.sh test); skipped"
  exit 77
fi
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
HOST_WINDOW=$E2E_TOOLS/host_window
require_tool "$HOST_WINDOW"

xvfb_start 1024x768x24

# ~/.xscreensaver as the user has it: Lumora added to XScreenSaver's own
# list, given an option, and chosen as the one screen saver (selected counts
# from 0).
home=$E2E_TMP/home
mkdir -p "$home"
added=$(lumora_env HOME="$home" "$LUMORA" --add-to-xscreensaver </dev/null 2>&1) || {
  echo "lumora --add-to-xscreensaver failed: $added" >&2
  exit 2
}
place=$(sed -n 's/.*xscreensaver-command -select \([0-9]*\)$/\1/p' <<<"$added")
sed -i 's/\tlumora --root\t/\tlumora --root --points 12\t/' "$home/.xscreensaver"
printf 'mode:\t\tone\nselected:\t%d\n' $((place - 1)) >>"$home/.xscreensaver"
# The folder of hacks xsecurelock is pointed at (on Debian
# /usr/libexec/xscreensaver); here one with the build's lumora.
mkdir "$E2E_TMP/hacks"
ln -s "$LUMORA" "$E2E_TMP/hacks/lumora"

: >"$E2E_TMP/host-id"
DISPLAY=$XVFB_DISPLAY "$HOST_WINDOW" 640 480 100 50 >"$E2E_TMP/host-id" 2>"$E2E_OUT/host.log" </dev/null &
E2E_HELPER_PIDS+=("$!")
wait_until 5 test -s "$E2E_TMP/host-id" || {
  echo "host_window did not start" >&2
  exit 2
}
window=$(($(cat "$E2E_TMP/host-id")))

echo "--- XSCREENSAVER_WINDOW=$window $module"
# In a process group of its own, as xsecurelock starts its savers.
"${LUMORA_ENV[@]}" HOME="$home" DISPLAY="$XVFB_DISPLAY" XSCREENSAVER_WINDOW="$window" \
  XSECURELOCK_XSCREENSAVER_PATH="$E2E_TMP/hacks" setsid "$module" </dev/null \
  >"$E2E_OUT/saver.log" 2>&1 &
saver=$!
E2E_HELPER_PIDS+=("$saver")
if wait_for_check window 15 --surface 100,50,640,480 --points 12 --diff "$E2E_OUT/window-diff.ppm"; then
  pass "Lumora draws its 12-point figure in window $window: $(grep 'edges of' "$E2E_OUT/window-check.txt" | sed 's/^ok: //')"
else
  fail "window $window does not show the 12-point figure:"
  sed 's/^/    /' "$E2E_OUT/window-check.txt"
  sed 's/^/    saver: /' "$E2E_OUT/saver.log"
fi
if pgrep -g "$saver" -f -- "$E2E_TMP/hacks/lumora --root --points 12" >/dev/null; then
  pass "the module runs $(pgrep -a -g "$saver" -f -- "$E2E_TMP/hacks/lumora" | cut -d' ' -f2-)"
else
  fail "no lumora --root --points 12 in the module's process group: $(pgrep -a -g "$saver")"
fi

# Unlocked: xsecurelock ends the saver's process group.
kill -TERM -- "-$saver"
group_gone() { ! pgrep -g "$saver" >/dev/null; }
if wait_until 5 group_gone; then
  pass "SIGTERM to the process group ends the module and Lumora"
else
  fail "still running after SIGTERM: $(pgrep -a -g "$saver")"
  kill -KILL -- "-$saver" 2>/dev/null || true
fi
if grep -v '^$' "$E2E_OUT/saver.log" | grep -qv 'Terminated'; then
  fail "the module or Lumora printed: $(head -c 300 "$E2E_OUT/saver.log")"
fi

finish
