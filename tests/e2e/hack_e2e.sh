#!/usr/bin/env bash
# Lumora as a screen-saver hack, in a window a host made for it (a 640x480
# window at (100, 50) on a 1024x768 screen): started with XSCREENSAVER_WINDOW,
# with --window-id and with -window-id, it draws the first figure exactly for
# that window's size, on the built-in defaults and its options alone: a
# settings file that asks for 9 points and the clock shows neither, and
# --points 12 gives 12 points. Resized to a 300x200 preview pane in the middle
# of a figure (--line-delay 500), it starts the scene again at that size; SIGTERM and SIGINT end it at once with status
# 0, and the settings file is left byte for byte as it was. With --root it
# fills the whole screen. With --settings it runs on the stored 9 points,
# reading the file only, and one line names what the file lacks. When the
# window goes away, or never existed, it ends
# with status 1 and a message; so it does, naming the cause, for a window too
# large for a picture (32767x32767) and for one that takes input only.
set -euo pipefail
export TEST_NAME=hack
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
HOST_WINDOW=$E2E_TOOLS/host_window
require_tool "$HOST_WINDOW"

xvfb_start 1024x768x24

# A settings file the hack must neither read, change nor rewrite: a start
# of 9 points and the clock (which the figure checks would see), and a line
# delay of 500 ms.
settings=$E2E_TMP/config/lumora/settings.reg
mkdir -p "$(dirname "$settings")"
printf 'Windows Registry Editor Version 5.00\r\n\r\n; kept as it is\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"int"=dword:000001f4\r\n"num"=dword:00000009\r\n"displaytime"=dword:00000001\r\n' >"$settings"
cp -p "$settings" "$E2E_TMP/settings.orig"
listing() { (cd "$E2E_TMP/config" && find . -printf '%p %s %T@\n' | sort); }
listing >"$E2E_TMP/listing.orig"

HOST_PID=
HOST_ID=
# open_host [ARG...]: a fresh host window, by default 640x480 at (100, 50)
# (else as host_window's arguments say); sets HOST_ID.
open_host() {
  local args=("$@")
  ((${#args[@]})) || args=(640 480 100 50)
  : >"$E2E_TMP/host-id"
  DISPLAY=$XVFB_DISPLAY "$HOST_WINDOW" "${args[@]}" >"$E2E_TMP/host-id" 2>"$E2E_OUT/host.log" </dev/null &
  HOST_PID=$!
  E2E_HELPER_PIDS+=("$HOST_PID")
  local i
  for ((i = 0; i < 50; i++)); do
    HOST_ID=$(cat "$E2E_TMP/host-id")
    [[ -n "$HOST_ID" ]] && return 0
    sleep 0.1
  done
  echo "host_window did not start" >&2
  exit 2
}

# check_surface NAME LABEL X,Y,W,H POINTS: within 10 s the screen shows the
# first edges of a POINTS-point figure in that rectangle.
check_surface() {
  local name=$1 label=$2 surface=$3 points=$4
  if wait_for_check "$name" 10 --surface "$surface" --points "$points" \
    --diff "$E2E_OUT/$name-diff.ppm"; then
    pass "$label: $(grep 'edges of' "$E2E_OUT/$name-check.txt" | sed 's/^ok: //')"
  else
    fail "$label: the window does not show the $points-point figure:"
    sed 's/^/    /' "$E2E_OUT/$name-check.txt"
  fi
}

# stop_with SIGNAL LABEL: the signal ends the program at once with status 0.
stop_with() {
  kill "-$1" "$LUMORA_PID"
  expect_exit 2 "$2, SIG$1"
}

store_unchanged() {
  if cmp -s "$settings" "$E2E_TMP/settings.orig" && listing | cmp -s - "$E2E_TMP/listing.orig"; then
    pass "$1: the settings file and its directory are unchanged"
  else
    fail "$1: the settings were touched"
    diff <(listing) "$E2E_TMP/listing.orig" || true
  fi
}

# The three ways a host names its window.
for way in env long short; do
  open_host
  case $way in
    env)
      # Slow, so that the resize below comes in the middle of the figure.
      label="XSCREENSAVER_WINDOW=$HOST_ID lumora --line-delay 500"
      start_lumora_env "$way" XSCREENSAVER_WINDOW="$HOST_ID" --line-delay 500
      ;;
    long)
      label="lumora --window-id $HOST_ID --points 12"
      start_lumora_env "$way" --window-id "$HOST_ID" --points 12
      ;;
    short)
      label="lumora -window-id $((HOST_ID))"
      start_lumora_env "$way" -window-id "$((HOST_ID))"
      ;;
  esac
  echo "--- $label"
  points=7
  [[ $way == long ]] && points=12
  check_surface "$way" "$label" 100,50,640,480 "$points"
  if [[ $way == env ]]; then
    # A preview pane: the host makes its window 300x200 while the first
    # figure is being drawn, and the figure starts again at that size.
    DISPLAY=$XVFB_DISPLAY xdotool windowsize "$HOST_ID" 300 200 </dev/null
    check_surface "$way-resized" "$label, resized to 300x200" 100,50,300,200 7
  fi
  if [[ $way == short ]]; then
    stop_with INT "$label"
  else
    stop_with TERM "$label"
  fi
  store_unchanged "$label"
  if [[ -s "$E2E_OUT/$way.log" ]]; then
    fail "$label printed: $(head -c 300 "$E2E_OUT/$way.log")"
  fi
  stop_pid "$HOST_PID"
done

# --settings: the hosts without a settings window of their own run on the
# stored settings, read only; an option still wins over them, and what the
# file lacks takes its default, said in one line.
echo "--- lumora --root --settings"
open_host
start_lumora_env settings XSCREENSAVER_WINDOW="$HOST_ID" --root --settings --no-clock
check_surface settings "XSCREENSAVER_WINDOW=$HOST_ID lumora --root --settings --no-clock" \
  100,50,640,480 9
stop_with TERM "lumora --root --settings"
store_unchanged "lumora --root --settings"
if [[ $(wc -l <"$E2E_OUT/settings.log") == 1 ]] &&
  grep -q "^lumora: $settings: the defaults for total (missing), bgcolor (missing), " "$E2E_OUT/settings.log"; then
  pass "--settings: one line names the settings the file lacks"
else
  fail "--settings printed: $(head -c 400 "$E2E_OUT/settings.log")"
fi
stop_pid "$HOST_PID"

echo "--- lumora --root"
start_lumora root --root
check_surface root "lumora --root" 0,0,1024,768 7
stop_with TERM "lumora --root"
store_unchanged "lumora --root"

# expect_failure LOG LABEL PATTERN: the program ended (within 5 s) with status
# 1 and a message matching PATTERN.
expect_failure() {
  local log=$1 label=$2 pattern=$3
  if ! wait_exit "$LUMORA_PID" 5; then
    fail "$label: still running after 5 s"
    stop_pid "$LUMORA_PID"
  elif [[ $EXIT_STATUS != 1 ]]; then
    fail "$label: status $EXIT_STATUS, not 1"
  elif ! grep -Eq "$pattern" "$log"; then
    fail "$label: no message matching '$pattern': $(head -c 300 "$log")"
  else
    pass "$label: status 1, '$(head -n 1 "$log")'"
  fi
  LUMORA_PID=
}

echo "--- the window goes away"
open_host
start_lumora gone --window-id "$HOST_ID"
# It draws in the window before the window goes.
wait_for_check gone 10 --surface 100,50,640,480 --points 7 || true
stop_pid "$HOST_PID"
expect_failure "$E2E_OUT/gone.log" "host window closed under lumora" "window $HOST_ID went away"
store_unchanged "host window closed"

echo "--- no such window"
start_lumora badid --window-id 0x7ffffff
expect_failure "$E2E_OUT/badid.log" "lumora --window-id 0x7ffffff" "no window 0x7ffffff"
start_lumora_env badenv XSCREENSAVER_WINDOW=0x7ffffff /s
expect_failure "$E2E_OUT/badenv.log" "XSCREENSAVER_WINDOW=0x7ffffff lumora /s" "no window 0x7ffffff"
start_lumora_env junkenv XSCREENSAVER_WINDOW=junk
expect_failure "$E2E_OUT/junkenv.log" "XSCREENSAVER_WINDOW=junk lumora" "XSCREENSAVER_WINDOW holds no window id"
store_unchanged "failed starts"

echo "--- windows that cannot be drawn into"
open_host 32767 32767
start_lumora huge --window-id "$HOST_ID"
expect_failure "$E2E_OUT/huge.log" "a 32767x32767 host window" \
  "window $HOST_ID is too large to draw into: 32767 x 32767 pixels"
stop_pid "$HOST_PID"
open_host --input-only 640 480 100 50
start_lumora inputonly --window-id "$HOST_ID"
expect_failure "$E2E_OUT/inputonly.log" "an InputOnly host window" \
  "window $HOST_ID cannot be drawn into: it is an InputOnly window"
stop_pid "$HOST_PID"
store_unchanged "windows that cannot be drawn into"

finish
