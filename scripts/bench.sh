#!/usr/bin/env bash
# Side-by-side cost of Lumora, each program alone on its own virtual X server
# (Xvfb, 1920x1080):
#   - lumora /s at the defaults;
#   - lumora /s at a line delay of 1 ms with the clock on (its first figure
#     has BENCH_POINTS points and lasts longer than its measurement of
#     BENCH_FAST_SECONDS, right after the start-up);
#   - the XScreenSaver hack deco drawing on the root window, the reference
#     (BENCH_DECO=0 leaves it out);
#   - qt_floor (bench/qt_floor.cpp), a minimal Qt 6 full-screen widget that
#     paints one pixel every 333 ms: the least a Qt program costs;
#   - xlib_floor (bench/xlib_floor.cpp), a plain Xlib full-screen window that
#     wakes every 333 ms and draws one line: the least a screen saver at
#     Lumora's default pace costs; and the same waking every 16 ms, the least
#     a program that shows a change each frame (Lumora at 1 ms) costs.
# Per program it prints:
#   steady   CPU of the program plus the X server, in % of one core, after a
#            warm-up (from /proc/PID/task/*/schedstat, nanoseconds);
#   wake/s   voluntary context switches of the program per second: how often
#            it sleeps and is woken again;
#   startup  CPU of the program from exec until 1 s after its first frame;
#   frame    time from exec to the first frame on screen (the first drawing
#            that covers half the screen, seen through the X DAMAGE extension);
#   picture  for Lumora: time from exec until its first picture is on screen
#            (the screen's top-left pixel, the picture's border, lit);
#   RSS      peak resident memory (VmHWM);
#   ticks/s  for Lumora: edges that reached the screen per second (counted on
#            the screen against the program's own figure) and those asked for;
#   writes   for Lumora: store replacements (renames) and fsyncs from exec
#            until 1 s after the first frame, first start / later start,
#            in a separate run under strace;
# then Lumora's steady CPU at the defaults against xlib_floor, and the ratios
# against deco.
#
# Then the idle watch of lumora --idle while it waits, each for BENCH_SECONDS
# after a warm-up: its CPU (and the X server's, which answers its questions),
# its wake-ups and its peak RSS, on Xvfb
#   - waiting for 10 idle minutes (lumora --idle 10): one question of the
#     server per idle time;
#   - the session idle and the saver's run over, waiting for input: one
#     question a second, the most the X source asks (lumora-idle with a saver
#     that ends at once, /bin/true, so that only the watch is measured);
# and under headless Mutter, waiting for 10 idle minutes on GNOME's idle
# monitor (where Mutter is installed; BENCH_MUTTER=0 leaves it out).
# Not part of the test command.
#
# Where wine runs, the 64-bit lumora.scr (build-win-x86_64/ beside the build
# directory, or BENCH_SCR) at 1 ms with the clock on too, in its build's wine
# prefix: its wake-ups and the ticks that reach the screen (client counts the
# program and its wine server). BENCH_WINE=0 leaves it out.
#
# BENCH_BASELINE (a lumora) and BENCH_BASELINE_SCR (a lumora.scr), the builds
# before a change say, are measured in the same run at the defaults and at
# 1 ms, beside the build's, with their ratios.
#
#   bash scripts/bench.sh [PATH/TO/lumora]
# BENCH_WARMUP (s, default 5), BENCH_SECONDS (s, default 30), BENCH_POINTS
# (default 9000), BENCH_FAST_SECONDS (default 4) and BENCH_DECO (default 1)
# change the run; LUMORA_BUILD_DIR the build directory.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}
warmup=${BENCH_WARMUP:-5}
seconds=${BENCH_SECONDS:-30}
points=${BENCH_POINTS:-9000}
# The fast run measures within its first figure: BENCH_POINTS ticks of 1 ms.
fast_seconds=${BENCH_FAST_SECONDS:-4}
with_deco=${BENCH_DECO:-1}
with_wine=${BENCH_WINE:-1}
with_mutter=${BENCH_MUTTER:-1}
baseline=${BENCH_BASELINE:-}
baseline_scr=${BENCH_BASELINE_SCR:-}

# What the benchmark needs beyond the build: the reference hack, the DAMAGE
# headers of the probe, strace.
bash "$root/scripts/install-deps.sh" >/dev/null
extra=(libxdamage-dev strace)
((with_deco)) && extra+=(xscreensaver-data)
missing=()
for p in "${extra[@]}"; do
  [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true) == "install ok installed" ]] ||
    missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends "${missing[@]}" </dev/null >/dev/null
fi

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target lumora lumora_idle_program qt_floor xlib_floor screen_probe \
  >/dev/null
lumora=$(realpath "${1:-$build_dir/lumora}")
probe=$build_dir/bench/screen_probe
floor=$build_dir/bench/qt_floor
xlib_floor=$build_dir/bench/xlib_floor
deco=/usr/libexec/xscreensaver/deco
scr=${BENCH_SCR:-$(dirname "$build_dir")/build-win-x86_64/lumora.scr}
[[ -n $baseline ]] && baseline=$(realpath "$baseline")
[[ -n $baseline_scr ]] && baseline_scr=$(realpath "$baseline_scr")

# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"
if ((with_wine)); then
  if [[ ! -f $scr ]]; then
    echo "bench: no $scr (scripts/build-windows.sh builds it): no run under wine" >&2
    with_wine=0
  elif ! wine_find x86_64 >/dev/null 2>&1; then
    echo "bench: wine64 is not installed: no run under wine" >&2
    with_wine=0
  else
    scr=$(realpath "$scr")
  fi
fi

work=$(mktemp -d)
APP_PID=
PROBE_PID=
LIT_PID=
cleanup() {
  stop_pid "$APP_PID"
  stop_pid "$PROBE_PID"
  stop_pid "$LIT_PID"
  [[ -n ${WINEPREFIX:-} ]] && wine_stop
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

# cpu_ns PID: nanoseconds on the CPU of all live threads of PID.
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'
}
# cpu_ticks_ms PID: CPU time of PID in ms, exited threads included.
cpu_ticks_ms() {
  awk -v hz="$(getconf CLK_TCK)" '{printf "%d", ($14 + $15) * 1000 / hz}' /proc/"$1"/stat
}
# wineserver_of PREFIX: the process id of the wine server of PREFIX, if one
# runs.
wineserver_of() {
  local dir pid
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [[ $(cat "$dir/comm" 2>/dev/null) == wineserver* ]] || continue
    tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qx "WINEPREFIX=$1" && echo "$pid" && return
  done
  return 0
}
# wakeups PID: voluntary context switches of all live threads of PID.
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches/ {s += $2} END {printf "%d", s}'
}
now_ns() { date +%s%N; }

# settings_file DIR LINE...: a settings file with the given value lines.
settings_file() {
  local dir=$1/lumora
  shift
  mkdir -p "$dir"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n'
    printf '%s\r\n' "$@"
  } >"$dir/settings.reg"
}

# start_on_screen CONFIG CMD...: starts CMD on the current Xvfb with
# XDG_CONFIG_HOME=CONFIG and waits for its first frame. Sets APP_PID,
# START_NS and FRAME_NS.
start_on_screen() {
  local config=$1
  shift
  local out=$work/probe.out lit=$work/lit.out
  : >"$out"
  : >"$lit"
  DISPLAY=$XVFB_DISPLAY "$probe" first-frame $((1920 * 1080 / 2)) >"$out" &
  PROBE_PID=$!
  DISPLAY=$XVFB_DISPLAY "$probe" first-lit 0 0 >"$lit" &
  LIT_PID=$!
  local i
  for ((i = 0; i < 500; i++)); do
    grep -q ready "$out" && grep -q ready "$lit" && break
    sleep 0.01
  done
  START_NS=$(now_ns)
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$XVFB_DISPLAY" XDG_CONFIG_HOME="$config" \
    XDG_RUNTIME_DIR="$work/runtime" "$@" </dev/null >"$work/app.log" 2>&1 &
  APP_PID=$!
  if ! wait_exit "$PROBE_PID" 30; then
    echo "bench: no first frame from $* within 30 s" >&2
    exit 1
  fi
  PROBE_PID=
  FRAME_NS=$(tail -n 1 "$out")
}

declare -A R

# measure NAME POINTS WARMUP SECONDS CONFIG CMD...: one program alone on a
# fresh Xvfb. POINTS > 0: count the edges of a POINTS-point first figure on
# screen. CONFIG "wine:SETTINGS" runs a Windows program in the wine prefix
# $WINE_BENCH_PREFIX, with the registry values SETTINGS (NAME=DWORD,...), and
# counts its wine server with it.
measure() {
  local name=$1 figure=$2 warmup=$3 seconds=$4 config=$5
  shift 5
  xvfb_start 1920x1080x24
  local server=
  if [[ $config == wine:* ]]; then
    # The wine server keeps the display it started with: a fresh one here.
    export DISPLAY=$XVFB_DISPLAY
    export WINEPREFIX=$WINE_BENCH_PREFIX
    wine_find x86_64 && wine_stop
    wine_start "$WINE_BENCH_PREFIX" x86_64 >/dev/null
    "$WINE" reg delete 'HKCU\Software\Velmoth' /f </dev/null >/dev/null 2>&1 || true
    local value
    for value in ${config#wine:}; do
      "$WINE" reg add 'HKCU\Software\Velmoth' /v "${value%%=*}" /t REG_DWORD /d "${value#*=}" /f \
        </dev/null >/dev/null 2>&1
    done
    config=$work/defaults
    server=$(wineserver_of "$WINEPREFIX")
  fi
  start_on_screen "$config" "$@"
  R[$name.frame]=$(((FRAME_NS - START_NS) / 1000000))
  sleep 1
  # A program whose top-left pixel stays black has no picture time.
  local lit_ns
  lit_ns=$(grep -v ready "$work/lit.out" | tail -n 1 || true)
  R[$name.picture]=-
  [[ -n $lit_ns ]] && R[$name.picture]=$(((lit_ns - START_NS) / 1000000))
  stop_pid "$LIT_PID"
  LIT_PID=
  R[$name.startup]=$(cpu_ticks_ms "$APP_PID")
  sleep "$warmup"
  local t0=0 e0=0 e1=0 c0 x0 w0 c1 x1 w1 t1=0 s0 s1
  ((figure > 0)) && read -r e0 t0 < <(DISPLAY=$XVFB_DISPLAY "$probe" edges "$figure")
  s0=$(now_ns)
  c0=$(cpu_ns "$APP_PID") x0=$(cpu_ns "$XVFB_PID") w0=$(wakeups "$APP_PID")
  local v0=0 v1=0
  [[ -n $server ]] && v0=$(cpu_ns "$server")
  sleep "$seconds"
  c1=$(cpu_ns "$APP_PID") x1=$(cpu_ns "$XVFB_PID") w1=$(wakeups "$APP_PID")
  [[ -n $server ]] && v1=$(cpu_ns "$server")
  c1=$((c1 + v1 - v0))
  s1=$(now_ns)
  ((figure > 0)) && read -r e1 t1 < <(DISPLAY=$XVFB_DISPLAY "$probe" edges "$figure")
  local span=$((s1 - s0))
  R[$name.client]=$(awk -v c=$((c1 - c0)) -v s=$span 'BEGIN {printf "%.3f", 100 * c / s}')
  R[$name.server]=$(awk -v c=$((x1 - x0)) -v s=$span 'BEGIN {printf "%.3f", 100 * c / s}')
  R[$name.steady]=$(awk -v a="${R[$name.client]}" -v b="${R[$name.server]}" 'BEGIN {printf "%.3f", a + b}')
  R[$name.wake]=$(awk -v w=$((w1 - w0)) -v s=$span 'BEGIN {printf "%.1f", w * 1e9 / s}')
  R[$name.rss]=$(awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$APP_PID"/status)
  if ((figure > 0)); then
    R[$name.ticks]=$(awk -v e=$((e1 - e0)) -v s=$((t1 - t0)) 'BEGIN {printf "%.0f", e * 1e9 / s}')
    if ((e1 >= figure)); then R[$name.ticks]="${R[$name.ticks]}(figure done: raise BENCH_POINTS)"; fi
  fi
  stop_pid "$APP_PID"
  APP_PID=
  if [[ -n $server || ${WINEPREFIX:-} == "${WINE_BENCH_PREFIX:-}" ]]; then
    wine_stop
    unset WINEPREFIX
  fi
  xvfb_stop
}

# store_io NAME CONFIG CMD...: renames and fsyncs from exec until 1 s after
# the first frame, under strace.
store_io() {
  local name=$1 config=$2
  shift 2
  xvfb_start 1920x1080x24
  start_on_screen "$config" strace -f -qq -o "$work/strace.log" \
    -e trace=fsync,fdatasync,rename,renameat,renameat2 "$@"
  sleep 1
  R[$name.renames]=$(grep -c 'rename' "$work/strace.log" || true)
  R[$name.fsyncs]=$(grep -Ec 'fsync|fdatasync' "$work/strace.log" || true)
  stop_pid "$LIT_PID"
  LIT_PID=
  # The traced program first (strace would only let go of it), then strace.
  local traced
  traced=$(cat /proc/"$APP_PID"/task/*/children 2>/dev/null || true)
  for pid in $traced; do kill "$pid" 2>/dev/null || true; done
  stop_pid "$APP_PID"
  APP_PID=
  xvfb_stop
}

echo "bench: $(nproc) cores, $(uname -r); warm-up ${warmup} s, steady ${seconds} s" >&2

mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
for run in first later; do
  [[ $run == first ]] && rm -rf "$work/io-config"
  mkdir -p "$work/io-config"
  store_io "lumora.$run" "$work/io-config" "$lumora" /s
done

mkdir -p "$work/defaults"
echo "bench: lumora /s at the defaults" >&2
measure lumora 0 "$warmup" "$seconds" "$work/defaults" "$lumora" /s
mkdir -p "$work/fast"
settings_file "$work/fast" '"int"=dword:00000001' "\"num\"=dword:$(printf %08x "$points")" \
  '"displaytime"=dword:00000001'
echo "bench: lumora /s at 1 ms, clock on, $points-point figure" >&2
measure fast "$points" 1 "$fast_seconds" "$work/fast" "$lumora" /s
if [[ -n $baseline ]]; then
  echo "bench: the baseline $baseline /s at the defaults and at 1 ms" >&2
  measure base 0 "$warmup" "$seconds" "$work/defaults" "$baseline" /s
  measure basefast "$points" 1 "$fast_seconds" "$work/fast" "$baseline" /s
fi
if ((with_wine)); then
  WINE_BENCH_PREFIX=${BENCH_WINEPREFIX:-$(dirname "$scr")/wineprefix}
  wine_settings="wine:int=1 num=$points displaytime=1"
  echo "bench: $scr /s under wine at 1 ms, clock on, $points-point figure" >&2
  measure scr "$points" 1 "$fast_seconds" "$wine_settings" "$WINE" "$scr" /s
  if [[ -n $baseline_scr ]]; then
    echo "bench: the baseline $baseline_scr /s under wine at 1 ms" >&2
    measure basescr "$points" 1 "$fast_seconds" "$wine_settings" "$WINE" "$baseline_scr" /s
  fi
fi
echo "bench: xlib_floor" >&2
measure xlib 0 "$warmup" "$seconds" "$work/defaults" "$xlib_floor"
echo "bench: xlib_floor 16 (a wake-up a frame)" >&2
measure xlibframe 0 "$warmup" "$seconds" "$work/defaults" "$xlib_floor" 16
if ((with_deco)); then
  echo "bench: deco -root" >&2
  measure deco 0 "$warmup" "$seconds" "$work/defaults" "$deco" -root
else
  for key in steady client server wake startup frame picture rss; do R[deco.$key]=-; done
fi
echo "bench: qt_floor" >&2
measure floor 0 "$warmup" "$seconds" "$work/defaults" "$floor"

# measure_watch NAME SERVER_PID CMD...: the idle watch CMD, started with
# the environment as it stands, over the steady span; SERVER_PID is the
# display server whose CPU counts with it (empty: none).
measure_watch() {
  local name=$1 server=$2
  shift 2
  "$@" </dev/null >"$work/watch.log" 2>&1 &
  APP_PID=$!
  sleep "$warmup"
  local c0 w0 x0=0 x1=0 c1 w1 s0 s1
  s0=$(now_ns)
  c0=$(cpu_ns "$APP_PID") w0=$(wakeups "$APP_PID")
  [[ -n $server ]] && x0=$(cpu_ns "$server")
  sleep "$seconds"
  c1=$(cpu_ns "$APP_PID") w1=$(wakeups "$APP_PID")
  [[ -n $server ]] && x1=$(cpu_ns "$server")
  s1=$(now_ns)
  local span=$((s1 - s0))
  R[$name.client]=$(awk -v c=$((c1 - c0)) -v s=$span 'BEGIN {printf "%.4f", 100 * c / s}')
  R[$name.server]=-
  [[ -n $server ]] &&
    R[$name.server]=$(awk -v c=$((x1 - x0)) -v s=$span 'BEGIN {printf "%.4f", 100 * c / s}')
  R[$name.wake]=$(awk -v w=$((w1 - w0)) -v s=$span 'BEGIN {printf "%.2f", w * 1e9 / s}')
  R[$name.rss]=$(awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$APP_PID"/status)
  R[$name.source]=$(sed -n 's/^lumora: idle source: //p' "$work/watch.log" | cut -c 1-40)
  stop_pid "$APP_PID"
  APP_PID=
}

idle_program=$(dirname "$lumora")/lumora-idle
watch_env=(env -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
  XDG_CONFIG_HOME="$work/defaults" XDG_RUNTIME_DIR="$work/runtime")
echo "bench: lumora --idle 10 on Xvfb, waiting for the idle time" >&2
xvfb_start 1920x1080x24
measure_watch xwait "$XVFB_PID" "${watch_env[@]}" DISPLAY="$XVFB_DISPLAY" "$lumora" --idle 10 --verbose
xvfb_stop
echo "bench: the idle watch on Xvfb, idle and waiting for input" >&2
xvfb_start 1920x1080x24
measure_watch xidle "$XVFB_PID" "${watch_env[@]}" DISPLAY="$XVFB_DISPLAY" "$idle_program" \
  --watch-for /bin/true 600 --verbose
xvfb_stop
if ((with_mutter)) && command -v mutter >/dev/null && command -v dbus-run-session >/dev/null; then
  echo "bench: lumora --idle 10 under headless Mutter, waiting for the idle time" >&2
  # One session bus for Mutter and the watch; the watch's PID is what it prints.
  cat >"$work/mutter-watch.sh" <<'SCRIPT'
XDG_RUNTIME_DIR=$1 GSETTINGS_BACKEND=memory mutter --headless --wayland --no-x11 \
  --virtual-monitor 1920x1080 --wayland-display=lumora-bench </dev/null >"$1/mutter.log" 2>&1 &
mutter_pid=$!
for _ in $(seq 100); do
  gdbus call --session --dest org.gnome.Mutter.IdleMonitor \
    --object-path /org/gnome/Mutter/IdleMonitor/Core \
    --method org.gnome.Mutter.IdleMonitor.GetIdletime >/dev/null 2>&1 && break
  sleep 0.1
done
# Its own runtime folder: a watch of the session the bench runs in would
# hold the lock of its display.
XDG_RUNTIME_DIR=$1 "$2" --idle 10 --verbose </dev/null >"$1/watch.log" 2>&1 &
echo "$! $mutter_pid" >"$1/pids"
wait
SCRIPT
  mkdir -p "$work/mutter-run" && chmod 700 "$work/mutter-run"
  dbus-run-session -- bash "$work/mutter-watch.sh" "$work/mutter-run" "$lumora" &
  MUTTER_SESSION=$!
  for ((i = 0; i < 100; i++)); do
    [[ -s $work/mutter-run/pids ]] && break
    sleep 0.1
  done
  read -r watch_pid mutter_pid <"$work/mutter-run/pids"
  sleep "$warmup"
  s0=$(now_ns) c0=$(cpu_ns "$watch_pid") w0=$(wakeups "$watch_pid") m0=$(cpu_ns "$mutter_pid")
  sleep "$seconds"
  s1=$(now_ns) c1=$(cpu_ns "$watch_pid") w1=$(wakeups "$watch_pid") m1=$(cpu_ns "$mutter_pid")
  R[gwait.client]=$(awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) 'BEGIN {printf "%.4f", 100 * c / s}')
  R[gwait.server]=$(awk -v c=$((m1 - m0)) -v s=$((s1 - s0)) 'BEGIN {printf "%.4f", 100 * c / s}')
  R[gwait.wake]=$(awk -v w=$((w1 - w0)) -v s=$((s1 - s0)) 'BEGIN {printf "%.2f", w * 1e9 / s}')
  R[gwait.rss]=$(awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$watch_pid"/status)
  R[gwait.source]=$(sed -n 's/^lumora: idle source: //p' "$work/mutter-run/watch.log" | cut -c 1-40)
  kill "$watch_pid" "$mutter_pid" 2>/dev/null || true
  wait "$MUTTER_SESSION" 2>/dev/null || true
else
  with_mutter=0
fi

row() {
  local key=$1 label=$2 ticks=$3 writes=$4
  printf '%-30s %7s%% %7s%% %7s%% %8s %7s ms %6s ms %7s ms %7s MB %16s %s\n' "$label" \
    "${R[$key.steady]}" "${R[$key.client]}" "${R[$key.server]}" "${R[$key.wake]}" \
    "${R[$key.startup]}" "${R[$key.frame]}" "${R[$key.picture]}" "${R[$key.rss]}" "$ticks" \
    "$writes"
}
printf '%-30s %8s %8s %8s %8s %10s %9s %10s %10s %16s %s\n' program steady client X wake/s \
  startup frame picture 'peak RSS' 'ticks/s (asked)' 'store renames/fsyncs'
row lumora "lumora /s (defaults)" "-" \
  "first ${R[lumora.first.renames]}/${R[lumora.first.fsyncs]}, later ${R[lumora.later.renames]}/${R[lumora.later.fsyncs]}"
row fast "lumora /s (1 ms, clock on)" "${R[fast.ticks]} (1000)" ""
if [[ -n $baseline ]]; then
  row base "baseline /s (defaults)" "-" ""
  row basefast "baseline /s (1 ms, clock on)" "${R[basefast.ticks]} (1000)" ""
fi
if ((with_wine)); then
  row scr "lumora.scr x64 wine (1 ms)" "${R[scr.ticks]} (1000)" ""
  [[ -n $baseline_scr ]] && row basescr "baseline .scr wine (1 ms)" "${R[basescr.ticks]} (1000)" ""
fi
row xlib "xlib_floor (minimal Xlib)" "-" ""
row xlibframe "xlib_floor 16 (each frame)" "-" ""
((with_deco)) && row deco "deco -root (reference)" "-" ""
row floor "qt_floor (minimal Qt 6)" "-" ""

echo
printf '%-44s %9s %9s %8s %9s  %s\n' "idle watch, waiting" "watch" "server" "wake/s" "peak RSS" \
  "source"
watch_row() {
  printf '%-44s %8s%% %8s%% %8s %6s MB  %s\n' "$2" "${R[$1.client]}" "${R[$1.server]}" \
    "${R[$1.wake]}" "${R[$1.rss]}" "${R[$1.source]}"
}
watch_row xwait "Xvfb, for 10 idle minutes"
watch_row xidle "Xvfb, idle, for input (1 question/s)"
((with_mutter)) && watch_row gwait "Mutter, for 10 idle minutes (server: Mutter)"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else printf "-"}'; }
echo
printf 'steady CPU at defaults    %6s x xlib_floor\n' \
  "$(ratio "${R[lumora.steady]}" "${R[xlib.steady]}")"
if ((with_deco)); then
  echo
  echo "against deco:"
  floor_rss_fb=$(awk -v r="${R[floor.rss]}" 'BEGIN {printf "%.1f", r + 1920 * 1080 * 4 / 1048576}')
  printf '  steady CPU at defaults  %6s x deco\n' "$(ratio "${R[lumora.steady]}" "${R[deco.steady]}")"
  printf '  start-up CPU            %6s x deco   (lumora %d ms, qt_floor %d ms)\n' \
    "$(ratio "${R[lumora.startup]}" "${R[deco.startup]}")" "${R[lumora.startup]}" "${R[floor.startup]}"
  printf '  first frame             %6s x deco\n' "$(ratio "${R[lumora.frame]}" "${R[deco.frame]}")"
  printf '  peak RSS                %6s x deco   (lumora %s MB; qt_floor with one 1920x1080 frame %s MB)\n' \
    "$(ratio "${R[lumora.rss]}" "${R[deco.rss]}")" "${R[lumora.rss]}" "$floor_rss_fb"
fi
printf '1 ms line delay           %6s of the ticks at %s%% of one core, %s wake-ups/s\n' \
  "$(ratio "${R[fast.ticks]%%(*}" 1000)" "${R[fast.steady]}" "${R[fast.wake]}"
printf '  against waking a frame  %6s x xlib_floor 16   (%s%%, %s wake-ups/s)\n' \
  "$(ratio "${R[fast.steady]}" "${R[xlibframe.steady]}")" "${R[xlibframe.steady]}" "${R[xlibframe.wake]}"
if ((with_wine)); then
  printf '1 ms under wine (.scr)    %6s of the ticks, %s wake-ups/s\n' \
    "$(ratio "${R[scr.ticks]%%(*}" 1000)" "${R[scr.wake]}"
fi
if [[ -n $baseline ]]; then
  echo
  echo "against the baseline, measured in this run:"
  printf '  steady CPU at defaults  %6s x baseline\n' "$(ratio "${R[lumora.steady]}" "${R[base.steady]}")"
  printf '  steady CPU at 1 ms      %6s x baseline   (%s%% against %s%%)\n' \
    "$(ratio "${R[fast.steady]}" "${R[basefast.steady]}")" "${R[fast.steady]}" "${R[basefast.steady]}"
  printf '  wake-ups at 1 ms        %6s x baseline   (%s/s against %s/s)\n' \
    "$(ratio "${R[fast.wake]}" "${R[basefast.wake]}")" "${R[fast.wake]}" "${R[basefast.wake]}"
fi
if [[ -n $baseline_scr ]] && ((with_wine)); then
  printf '  ticks under wine        %6s x baseline   (%s/s against %s/s)\n' \
    "$(ratio "${R[scr.ticks]%%(*}" "${R[basescr.ticks]%%(*}")" "${R[scr.ticks]%%(*}" "${R[basescr.ticks]%%(*}"
fi
