# shellcheck shell=bash
# Helpers for running Lumora on a virtual X server; sourced by scripts/run.sh
# and the end-to-end tests. Every process is started here by PID and stopped by
# that PID only.

# xvfb_start [WxHxD]: starts Xvfb on a display number the server picks itself
# (the first free one) and waits until it answers. Sets XVFB_PID and
# XVFB_DISPLAY (":N"). Returns non-zero when the server does not come up.
xvfb_start() {
  local screen=${1:-1920x1080x24}
  local fdfile
  fdfile=$(mktemp)
  XVFB_LOG=${XVFB_LOG:-/dev/null}
  # -noreset: the server would otherwise reset whenever its last client
  # leaves, and refuse the next connection while it does.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fdfile" >>"$XVFB_LOG" 2>&1 &
  XVFB_PID=$!
  XVFB_DISPLAY=$(read_displayfd "$fdfile" "$XVFB_PID") || {
    echo "Xvfb did not start" >&2
    return 1
  }
  wait_for_display "$XVFB_DISPLAY" 10 || {
    echo "Xvfb on $XVFB_DISPLAY does not answer" >&2
    return 1
  }
}

# read_displayfd FILE PID: prints the display (":N") a server started with
# -displayfd writing to FILE announces there, and removes FILE; returns 1
# when the server PID ends or 10 s pass first.
read_displayfd() {
  local i number=
  for ((i = 0; i < 200; i++)); do
    if [[ -s "$1" ]]; then
      number=$(tr -d '[:space:]' <"$1")
      break
    fi
    kill -0 "$2" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$1"
  [[ -n "$number" ]] || return 1
  echo ":$number"
}

# wait_for_display DISPLAY SECONDS: waits until the X server on DISPLAY
# answers; returns 1 when it does not within SECONDS.
wait_for_display() {
  local display=$1 limit=$2 i
  for ((i = 0; i < limit * 20; i++)); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

# xvfb_stop: ends the server started by xvfb_start.
xvfb_stop() {
  if [[ -n "${XVFB_PID:-}" ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}

# stop_pid PID: ends a process this shell started (TERM, then KILL) and reaps it.
stop_pid() {
  local pid=$1 i
  [[ -n "$pid" ]] || return 0
  kill "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 40; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# wait_exit PID SECONDS: waits until the child PID of this shell ends and
# sets EXIT_STATUS to its exit status; returns 1 when it is still running
# after SECONDS. Must run in the shell that started PID (not in $(...)).
wait_exit() {
  local pid=$1 limit=$2 i
  EXIT_STATUS=
  for ((i = 0; i < limit * 20; i++)); do
    if ! kill -0 "$pid" 2>/dev/null || [[ $(ps -o stat= -p "$pid" 2>/dev/null) == Z* ]]; then
      EXIT_STATUS=0
      # shellcheck disable=SC2034  # read by the callers
      wait "$pid" || EXIT_STATUS=$?
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# find_window DISPLAY NAME SECONDS: prints the id of the first visible window
# whose title is exactly NAME once one exists; returns 1 after SECONDS.
find_window() {
  local display=$1 name=$2 limit=$3 i ids
  for ((i = 0; i < limit * 10; i++)); do
    ids=$(DISPLAY=$display xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null </dev/null || true)
    if [[ -n "$ids" ]]; then
      head -n 1 <<<"$ids"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# wait_for_window_manager DISPLAY SECONDS: waits until a window manager on
# DISPLAY manages new windows: a probe window (xev's) gets its WM_STATE.
# (Openbox announces itself a moment before it does: a window mapped in
# between may stay unmapped.) Returns 1 when none does within SECONDS.
wait_for_window_manager() {
  local display=$1 limit=$2 log probe id i
  local deadline=$(($(date +%s%N) + limit * 1000000000))
  log=$(mktemp)
  while (($(date +%s%N) < deadline)); do
    xev -display "$display" -geometry 1x1+0+0 >"$log" 2>/dev/null </dev/null &
    probe=$!
    for ((i = 0; i < 20; i++)); do
      id=$(sed -n 's/^Outer window is \(0x[0-9a-fA-F]*\).*/\1/p' "$log")
      if [[ -n $id ]] &&
        xprop -display "$display" -id "$id" WM_STATE 2>/dev/null | grep -q 'window state'; then
        stop_pid "$probe"
        rm -f "$log"
        return 0
      fi
      sleep 0.1
    done
    stop_pid "$probe"
  done
  rm -f "$log"
  return 1
}

# window_geometry DISPLAY ID: prints "X Y W H" of a window, absolute position.
window_geometry() {
  xwininfo -display "$1" -id "$2" | awk '
    /Absolute upper-left X:/ {x = $NF}
    /Absolute upper-left Y:/ {y = $NF}
    /^ *Width:/ {w = $NF}
    /^ *Height:/ {h = $NF}
    END {print x, y, w, h}'
}

# screenshot DISPLAY FILE.png: saves the root window as a PNG.
screenshot() {
  import -display "$1" -window root "$2"
}

# xephyr_start SCREEN...: starts a nested X server (Xephyr) on the running
# Xvfb, with Xinerama over one head per SCREEN (WxH), side by side, and waits
# until it answers. Sets XEPHYR_PID and XEPHYR_DISPLAY. Its RandR reports the
# first head only, as nested servers do. Its root window shows the grey weave
# (-retro), so a monitor nothing covers is not black. Returns non-zero when
# it does not come up.
xephyr_start() {
  local fdfile args=() screen
  for screen in "$@"; do
    args+=(-screen "$screen")
  done
  fdfile=$(mktemp)
  DISPLAY=$XVFB_DISPLAY Xephyr -retro +xinerama "${args[@]}" -displayfd 3 -nolisten tcp -noreset \
    3>"$fdfile" >>"${XVFB_LOG:-/dev/null}" 2>&1 &
  XEPHYR_PID=$!
  XEPHYR_DISPLAY=$(read_displayfd "$fdfile" "$XEPHYR_PID") || {
    echo "Xephyr did not start" >&2
    return 1
  }
  wait_for_display "$XEPHYR_DISPLAY" 10 || {
    echo "Xephyr on $XEPHYR_DISPLAY does not answer" >&2
    return 1
  }
}
