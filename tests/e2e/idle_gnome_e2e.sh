#!/usr/bin/env bash
# lumora --idle on GNOME: headless Mutter (the compositor of GNOME Shell, as
# GNOME runs it on Wayland) with Xwayland, on the test's own session bus.
# Mutter's org.gnome.Mutter.IdleMonitor gives the idle time. Keys are typed
# through Mutter's own remote-desktop interface (mutter_keys.py): Mutter
# counts them, and Xwayland, with no X window focused, never sees them (nor
# could an X client read an idle time there: Mutter's Xwayland has no
# MIT-SCREEN-SAVER). A stand-in org.gnome.SessionManager on the bus
# (session_manager_standin.py) holds an inhibitor with the idle flag, as
# gnome-session does for a video player. The saver is checked through its
# own window (Xwayland's root has no picture). The cases are idle_lib.sh's.
# Skipped (status 77) when Mutter, Xwayland or Python's D-Bus is missing.
set -euo pipefail
export TEST_NAME=idle_gnome
# shellcheck source=tests/e2e/idle_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/idle_lib.sh"

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python=/usr/bin/python3
if ! command -v mutter >/dev/null || ! command -v Xwayland >/dev/null ||
  ! "$python" -c 'import dbus, dbus.mainloop.glib, gi' 2>/dev/null; then
  echo "skip: mutter, Xwayland or Python's dbus and gi modules are not installed"
  exit 77
fi

# The stand-in session manager first, as gnome-session is there before the
# session's programs.
mkfifo "$E2E_TMP/session-in" "$E2E_TMP/keys-in"
"$python" "$here/session_manager_standin.py" <"$E2E_TMP/session-in" \
  >"$E2E_OUT/session-manager.log" 2>&1 &
E2E_HELPER_PIDS+=($!)
exec 7>"$E2E_TMP/session-in"
wait_until 10 grep -q ready "$E2E_OUT/session-manager.log" ||
  fail "the stand-in session manager did not start: $(cat "$E2E_OUT/session-manager.log")"

XDG_RUNTIME_DIR=$E2E_TMP/runtime XDG_CONFIG_HOME=$E2E_TMP/config GSETTINGS_BACKEND=memory \
  mutter --headless --wayland --virtual-monitor 1024x768 --wayland-display=lumora-idle-e2e \
  </dev/null >"$E2E_OUT/mutter.log" 2>&1 &
mutter_pid=$!
E2E_HELPER_PIDS+=("$mutter_pid")

# Xwayland, Mutter's child: its display and its authority file.
xwayland_of "$mutter_pid" Mutter "$E2E_OUT/mutter.log" 20
XAUTHORITY=$(sed -n 's/.* -auth \([^ ]*\).*/\1/p' <<<"$XWAYLAND_ARGS")
export XAUTHORITY
xwayland_answers Mutter 10
pass "Mutter runs with Xwayland on $SESSION_DISPLAY"
SESSION_SIZE=1024x768
IDLE_SOURCE="org.gnome.Mutter.IdleMonitor on the session bus"
IDLE_ENV=(WAYLAND_DISPLAY=lumora-idle-e2e DISPLAY="$SESSION_DISPLAY" XAUTHORITY="$XAUTHORITY")

"$python" "$here/mutter_keys.py" <"$E2E_TMP/keys-in" >"$E2E_OUT/keys.log" 2>&1 &
E2E_HELPER_PIDS+=($!)
exec 8>"$E2E_TMP/keys-in"
if ! wait_until 10 grep -q ready "$E2E_OUT/keys.log"; then
  fail "no remote-desktop session: $(cat "$E2E_OUT/keys.log")"
  finish
fi

# type_keysym KEYSYM: one key through the remote-desktop session, returning
# once Mutter has taken it.
type_keysym() {
  local before
  before=$(grep -c '^typed' "$E2E_OUT/keys.log" || true)
  echo "$1" >&8
  wait_until 5 eval "(( \$(grep -c '^typed' '$E2E_OUT/keys.log') > $before ))" ||
    fail "Mutter did not take the key $1"
}
session_type() { type_keysym 0x61; }   # a
session_escape() { type_keysym 0xff1b; }   # Escape
inhibit_start() {
  echo inhibit >&7
  wait_until 5 grep -q '^inhibited' "$E2E_OUT/session-manager.log" ||
    fail "the stand-in session manager took no inhibitor"
}
inhibit_stop() { echo uninhibit >&7; }

run_idle_cases
finish
