#!/usr/bin/env bash
# Runs the full-screen program for a long time under load and reports what it
# costs, so that a leak shows as a slope. Not part of the test command.
#
#   scripts/soak.sh [MINUTES]      default 10
#
# The program runs on its own virtual X server (Xvfb, 1920x1080) at a time
# per edge of 1 ms with the clock shown, with its settings in a temporary
# XDG_CONFIG_HOME (your own settings are not touched). Every 10 s it prints
# the elapsed time, the resident set size (RSS, now and at its peak) and the
# CPU the program and the X server used in that interval, as a share of one
# core. At the end
# it prints the growth of RSS from the first minute to the end, and fails
# when the program died on the way.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}
minutes=${1:-10}
if [[ "$minutes" == -h || "$minutes" == --help ]]; then
  sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 0
fi
if [[ ! "$minutes" =~ ^[0-9]+$ ]] || ((minutes < 1)); then
  echo "soak.sh: MINUTES must be a whole number of at least 1 (try --help)" >&2
  exit 2
fi

# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"

lumora=$build_dir/lumora
if [[ ! -x "$lumora" ]]; then
  bash "$root/scripts/install-deps.sh"
  bash "$root/scripts/build.sh"
fi

work=$(mktemp -d)
chmod 700 "$work"
lumora_pid=
cleanup() {
  stop_pid "$lumora_pid"
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

# Settings for the run: 1 ms per edge, the clock on.
mkdir -p "$work/config/lumora" "$work/runtime"
chmod 700 "$work/runtime"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n"int"=dword:00000001\r\n"displaytime"=dword:00000001\r\n\r\n' \
  >"$work/config/lumora/settings.reg"

XVFB_LOG=$work/xvfb.log
xvfb_start 1920x1080x24
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$XVFB_DISPLAY" \
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  "$lumora" /s >"$work/lumora.log" 2>&1 &
lumora_pid=$!

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

echo "soak.sh: lumora (pid $lumora_pid) on $XVFB_DISPLAY for $minutes min, 1 ms per edge, clock on"
printf '%8s %10s %10s %8s %8s\n' "time" "RSS MB" "peak MB" "CPU %" "X CPU %"
start=$(date +%s)
end=$((start + minutes * 60))
last_cpu=$(cpu_ticks "$lumora_pid")
last_xcpu=$(cpu_ticks "$XVFB_PID")
last_time=$start
first_minute_rss=
status=0
while (($(date +%s) < end)); do
  sleep 10
  if ! kill -0 "$lumora_pid" 2>/dev/null; then
    echo "soak.sh: lumora ended early; its output:" >&2
    cat "$work/lumora.log" >&2
    status=1
    break
  fi
  now=$(date +%s)
  cpu=$(cpu_ticks "$lumora_pid")
  xcpu=$(cpu_ticks "$XVFB_PID")
  rss=$(rss_kb "$lumora_pid")
  peak=$(peak_kb "$lumora_pid")
  awk -v t=$((now - start)) -v rss="$rss" -v peak="$peak" -v dc=$((cpu - last_cpu)) \
    -v dx=$((xcpu - last_xcpu)) -v dt=$((now - last_time)) -v hz="$ticks" \
    'BEGIN {printf "%7ds %10.1f %10.1f %8.1f %8.1f\n", t, rss / 1024, peak / 1024, 100 * dc / hz / dt, 100 * dx / hz / dt}'
  last_cpu=$cpu
  last_xcpu=$xcpu
  last_time=$now
  if [[ -z "$first_minute_rss" ]] && ((now - start >= 60)); then first_minute_rss=$rss; fi
done

if ((status == 0)) && [[ -n "$first_minute_rss" ]]; then
  awk -v a="$first_minute_rss" -v b="$(rss_kb "$lumora_pid")" \
    'BEGIN {printf "soak.sh: RSS after the first minute %.1f MB, at the end %.1f MB (%+.1f MB)\n", a / 1024, b / 1024, (b - a) / 1024}'
fi
exit "$status"
