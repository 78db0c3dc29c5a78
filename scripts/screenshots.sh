#!/usr/bin/env bash
# Makes the README's screenshots from the real program on a virtual X server:
#   docs/fullscreen.png  the screen saver (lumora /s) on a 960x600 screen
#   docs/config.png      the configuration window (lumora /c) under openbox,
#                        after a press of Start
# Both runs use settings of their own (12 points, fast lines, the clock and
# the frame shown), never the user's. Run it again whenever the look changes.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}
out_dir=$root/docs

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target lumora
lumora=$build_dir/lumora

# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"

tmp=$(mktemp -d)
chmod 700 "$tmp"
lumora_pid=
wm_pid=
cleanup() {
  stop_pid "$lumora_pid"
  stop_pid "$wm_pid"
  xvfb_stop
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/config/lumora" "$tmp/runtime" "$out_dir"
chmod 700 "$tmp/runtime"
# 12 points, 20 ms per edge, 5 s between figures, the clock and frames on.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"num"=dword:0000000c\r\n"int"=dword:00000014\r\n"int2"=dword:00001388\r\n"displaytime"=dword:00000001\r\n"framearound"=dword:00000001\r\n' \
  >"$tmp/config/lumora/settings.reg"

run() {
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$XVFB_DISPLAY" \
    XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime" "$@" </dev/null
}

xvfb_start 960x600x24

# The screen saver, shot while the first figure stands complete.
(exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$XVFB_DISPLAY" \
  XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime" "$lumora" /s </dev/null) &
lumora_pid=$!
find_window "$XVFB_DISPLAY" Lumora 10 >/dev/null
sleep 1.5
screenshot "$XVFB_DISPLAY" "$out_dir/fullscreen.png"
stop_pid "$lumora_pid"
lumora_pid=

# The configuration window with its frame, a moment after Start.
run openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 1
(exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$XVFB_DISPLAY" \
  XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime" "$lumora" /c </dev/null) &
lumora_pid=$!
wid=$(find_window "$XVFB_DISPLAY" Lumora 10)
run xdotool windowmove --sync "$wid" 20 20 || true
sleep 0.5
# Start sits at (200, 140) in the options panel, at the window's corner.
run xdotool mousemove --window "$wid" 237 152 click 1
sleep 1.5
run xdotool mousemove 900 580
import -display "$XVFB_DISPLAY" -frame -window "$wid" "$out_dir/config.png"
stop_pid "$lumora_pid"
lumora_pid=

echo "screenshots: $out_dir/fullscreen.png $out_dir/config.png"
