#!/usr/bin/env bash
# lumora --idle on sway 1.7 (Debian 12's), a wlroots compositor, headless
# (WLR_BACKENDS=headless, WLR_RENDERER=pixman) with Xwayland, on the test's
# own session bus. sway 1.7 has no ext-idle-notify-v1: its org_kde_kwin_idle
# gives the idle time, which sway holds while an idle inhibitor is active.
# Keys come through wtype (a Wayland virtual keyboard, which sway counts as
# the seat's); the inhibitor is a Wayland window with an idle inhibitor
# (idle_inhibitor). sway refuses to run as root: as root the test runs it as
# nobody, and lets root's X clients in (xhost). The cases are idle_lib.sh's.
# Skipped (status 77) when sway, wtype or Xwayland is missing.
set -euo pipefail
export TEST_NAME=idle_sway
# shellcheck source=tests/e2e/idle_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/idle_lib.sh"

if ! command -v sway >/dev/null || ! command -v wtype >/dev/null ||
  ! command -v Xwayland >/dev/null; then
  echo "skip: sway, wtype or Xwayland is not installed"
  exit 77
fi

# sway's own folder: its runtime directory and configuration, the user's
# who runs it.
sway_user=()
sway_dir=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$sway_dir"' EXIT
mkdir -m 700 "$sway_dir/run"
if [[ $(id -u) == 0 ]]; then
  chmod 755 "$sway_dir"
  chown 65534:65534 "$sway_dir/run"
  sway_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
cat >"$sway_dir/config" <<'CONFIG'
output HEADLESS-1 resolution 1024x768
xwayland force
exec sh -c 'xhost +si:localuser:root >/dev/null 2>&1; echo "$DISPLAY" > "$XDG_RUNTIME_DIR/display"'
CONFIG
chmod 644 "$sway_dir/config"
SESSION_RUNTIME=$sway_dir/run
HOME=$SESSION_RUNTIME XDG_RUNTIME_DIR=$SESSION_RUNTIME WLR_BACKENDS=headless \
  WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "${sway_user[@]}" sway -c "$sway_dir/config" \
  </dev/null >"$E2E_OUT/sway.log" 2>&1 &
E2E_HELPER_PIDS+=($!)
if ! wait_until 20 test -s "$SESSION_RUNTIME/display"; then
  fail "no Xwayland under sway: $(tail -n 5 "$E2E_OUT/sway.log")"
  finish
fi
SESSION_DISPLAY=$(cat "$SESSION_RUNTIME/display")
SESSION_WAYLAND=
for path in "$SESSION_RUNTIME"/wayland-*; do
  [[ $path == *.lock ]] || SESSION_WAYLAND=${path##*/}
done
xwayland_answers sway 20
pass "sway runs on Wayland display $SESSION_WAYLAND with Xwayland on $SESSION_DISPLAY"
SESSION_SIZE=1024x768
IDLE_SOURCE="org_kde_kwin_idle on Wayland display $SESSION_WAYLAND"
IDLE_ENV=(XDG_RUNTIME_DIR="$SESSION_RUNTIME" WAYLAND_DISPLAY="$SESSION_WAYLAND"
  DISPLAY="$SESSION_DISPLAY")

session_type() { wayland_tool wtype -k shift_l || fail "sway took no key from wtype"; }
# Each wtype is a new keyboard with a keymap of its own keys, which sway
# hands to Xwayland; keys that come while Xwayland takes a new keymap may be
# lost. So a Shift first, and Escape once the keymap is in place.
session_escape() {
  wayland_tool wtype -k shift_l -s 400 -k Escape || fail "sway took no Escape from wtype"
}
inhibit_start() { wayland_inhibit_start; }
inhibit_stop() { wayland_inhibit_stop; }

run_idle_cases
finish
