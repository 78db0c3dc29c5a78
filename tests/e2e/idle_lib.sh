# shellcheck shell=bash
# The cases of lumora --idle, alike on every session: sourced by the
# idle_*_e2e.sh scripts once they set TEST_NAME. It runs the script again on
# a session bus of its own (dbus-run-session: no session's services are
# seen), then sources e2e_common.sh. The script starts its session, then sets
#   IDLE_SOURCE      the text --verbose must name the source by
#   SESSION_DISPLAY  the X display the saver shows on (Xwayland's, or Xvfb's),
#                    with XAUTHORITY exported when it needs one
#   SESSION_SIZE     that display's size, WxH
#   IDLE_ENV         the session's variables for the watcher (VAR=VALUE...)
# and defines
#   session_type     input the session counts (a key), through the
#                    compositor's own input path
#   session_escape   Escape, the same way (it reaches the saver's window)
#   inhibit_start    an application that holds the screen saver off; returns
#                    once it does
#   inhibit_stop     ends it
# then calls run_idle_cases. The idle time is 3 s (--idle 0.05). The helpers
# below the cases serve the scripts' sessions: their Xwayland, and on
# Wayland a client and an inhibitor.
#
# The cases: no saver while the session is used, nor before the idle time
# after the last input; a saver after it that covers the screen and draws;
# Escape ends it and the watch goes on; no new saver until a new idle time
# has passed; an inhibitor holds it off, and a whole idle time after it goes
# the saver comes; SIGTERM ends the watch and its saver. One watch runs per
# session: a second says so in one line and ends with status 0, and a watch
# killed outright leaves nothing behind that holds off the next.

if [[ -z ${LUMORA_IDLE_PRIVATE_BUS:-} ]]; then
  command -v dbus-run-session >/dev/null || {
    echo "skip: dbus-run-session is not installed"
    exit 77
  }
  LUMORA_IDLE_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"

IDLE_MS=3000
# How much earlier than the idle time a saver may show and still count as
# after it: our clock starts when the input command returns, a moment after
# the session saw the input.
IDLE_EARLY_MS=300
WATCHER_PID=
WATCHER_LOG=$E2E_OUT/watcher.log

# saver_window: the id of the visible saver window on the session's display;
# fails when there is none.
saver_window() {
  local ids
  ids=$(DISPLAY=$SESSION_DISPLAY xdotool search --onlyvisible --name '^Lumora$' 2>/dev/null \
    </dev/null) || return 1
  [[ -n $ids ]] && head -n 1 <<<"$ids"
}

no_saver() { ! saver_window >/dev/null; }

# saver_pid: the process of the last saver the watcher started.
saver_pid() {
  sed -n 's/.*starting the screen saver (process \([0-9]*\)).*/\1/p' "$WATCHER_LOG" | tail -n 1
}

# stays_without_saver START_NS UNTIL_MS WHAT: no saver shows from now until
# UNTIL_MS after START_NS (looked at every 0.1 s); records the verdict.
stays_without_saver() {
  local start=$1 until_ms=$2 what=$3
  while (($(elapsed_ms "$start") < until_ms)); do
    if ! no_saver; then
      fail "$what: a saver showed $(elapsed_ms "$start") ms after, before $until_ms ms"
      return 1
    fi
    sleep 0.1
  done
  pass "$what: no saver within $until_ms ms"
}

# saver_comes START_NS WHAT: a saver shows within 10 s after START_NS, not
# before the idle time; sets SAVER_WID. Records the verdict.
found_saver() { SAVER_WID=$(saver_window); }
saver_comes() {
  local start=$1 what=$2 shown
  SAVER_WID=
  # The id as found: a window manager that frames the window unmaps it a
  # moment, and a second look may find none.
  if ! wait_until 12 found_saver; then
    fail "$what: no saver within 12 s"
    return 1
  fi
  shown=$(elapsed_ms "$start")
  if ((shown < IDLE_MS - IDLE_EARLY_MS)); then
    fail "$what: the saver showed $shown ms after, before the idle time of $IDLE_MS ms"
    return 1
  fi
  pass "$what: the saver showed $shown ms after"
}

# saver_covers_and_draws WHAT: the saver's window covers the session's screen
# and shows the first figure, as the program's own arithmetic draws it (the
# window's own picture: Xwayland's root has none).
window_passes() {
  # (import with no window id would wait for a click on one.)
  [[ -n $SAVER_WID ]] || return 1
  timeout 10 import -display "$SESSION_DISPLAY" -window "$SAVER_WID" "ppm:$E2E_OUT/$1.ppm" \
    2>/dev/null </dev/null &&
    "$SCREEN_CHECK" "$E2E_OUT/$1.ppm" --points 7 >"$E2E_OUT/$1-check.txt" 2>&1
}
saver_covers_and_draws() {
  local what=$1 geometry
  geometry=$(window_geometry "$SESSION_DISPLAY" "$SAVER_WID")
  if [[ $geometry == "0 0 ${SESSION_SIZE/x/ }" ]]; then
    pass "$what: the saver covers the $SESSION_SIZE screen"
  else
    fail "$what: the saver's window is at x y w h = $geometry, not the whole $SESSION_SIZE screen"
  fi
  if wait_until 10 window_passes saver; then
    pass "$what: the saver draws $(grep 'edges of' "$E2E_OUT/saver-check.txt" | sed 's/^ok: //')"
  else
    fail "$what: the saver's window shows no 7-point figure within 10 s:"
    sed 's/^/    /' "$E2E_OUT/saver-check.txt"
  fi
}

# escape_ends_saver WHAT: Escape ends the saver (its window and its process
# go) and the watcher runs on; sets ESCAPED_NS to when it was pressed.
escape_ends_saver() {
  local what=$1 pid
  pid=$(saver_pid)
  # As a person would see it first: the saver drawing, and a moment for the
  # compositor to give its window the keyboard (it maps before it has it).
  wait_until 10 window_passes escape || fail "$what: the saver draws nothing before Escape"
  sleep 0.5
  ESCAPED_NS=$(date +%s%N)
  session_escape
  if wait_until 5 no_saver && wait_until 5 eval "! kill -0 $pid 2>/dev/null"; then
    pass "$what: Escape ended the saver"
  else
    fail "$what: the saver (process $pid) is still there 5 s after Escape"
  fi
  if kill -0 "$WATCHER_PID" 2>/dev/null; then
    pass "$what: the watch goes on"
  else
    fail "$what: the watch ended with the saver"
  fi
}

# start_watcher LOG: lumora --idle 0.05 --verbose in the session, its output
# in LOG; sets STARTED_PID (the watcher itself: the subshell execs it).
start_watcher() {
  (exec "${LUMORA_ENV[@]}" "${IDLE_ENV[@]}" "$LUMORA" --idle 0.05 --verbose) \
    </dev/null >"$1" 2>&1 &
  STARTED_PID=$!
  E2E_HELPER_PIDS+=("$STARTED_PID")
}

# second_watch_refused WHAT: while the watch runs, another lumora --idle in
# the same session says in one line that one runs, naming its process, and
# ends at once with status 0, having looked for no source and started no
# saver.
second_watch_refused() {
  local what=$1 log=$E2E_OUT/second-watch.log status=0
  timeout 10 "${LUMORA_ENV[@]}" "${IDLE_ENV[@]}" "$LUMORA" --idle 0.05 --verbose \
    </dev/null >"$log" 2>&1 || status=$?
  if [[ $status == 0 && $(wc -l <"$log") == 1 ]] &&
    grep -q "an idle watch already runs in this session (.*, process $WATCHER_PID)" "$log"; then
    pass "$what: $(cat "$log")"
  else
    fail "$what: status $status, and it said:"
    sed 's/^/    /' "$log"
  fi
}

# killed_watch_leaves_no_lock: a watch killed with SIGKILL (no chance to
# tidy up) does not hold off the next one, which finds its source.
killed_watch_leaves_no_lock() {
  local killed=$E2E_OUT/killed-watch.log next=$E2E_OUT/next-watch.log killed_pid
  start_watcher "$killed"
  killed_pid=$STARTED_PID
  if ! wait_until 10 grep -qF "idle source:" "$killed"; then
    fail "a watch after the first found no source:"
    sed 's/^/    /' "$killed"
    return 1
  fi
  kill -KILL "$killed_pid"
  wait_exit "$killed_pid" 5 || true
  start_watcher "$next"
  if wait_until 10 grep -qF "idle source: $IDLE_SOURCE" "$next"; then
    pass "a watch killed with SIGKILL holds off no new one: it found its source"
  else
    fail "after a watch was killed with SIGKILL, the next one did not start:"
    sed 's/^/    /' "$next"
  fi
  kill -TERM "$STARTED_PID"
  wait_exit "$STARTED_PID" 8 || fail "the watch after the killed one still runs 8 s after SIGTERM"
}

run_idle_cases() {
  start_watcher "$WATCHER_LOG"
  WATCHER_PID=$STARTED_PID
  if wait_until 10 grep -qF "idle source: $IDLE_SOURCE" "$WATCHER_LOG"; then
    pass "--verbose names the source: $(grep -F 'idle source:' "$WATCHER_LOG" | sed 's/^lumora: idle source: //')"
  else
    fail "--verbose names no source '$IDLE_SOURCE':"
    sed 's/^/    /' "$WATCHER_LOG"
    finish
  fi
  second_watch_refused "a second lumora --idle in the session"

  # Input every second holds the saver off, and so does the idle time after
  # the last.
  local start last i
  start=$(date +%s%N)
  for ((i = 0; i < 5; i++)); do
    session_type
    sleep 1
  done
  if no_saver; then
    pass "input every second for 5 s: no saver meanwhile"
  else
    fail "a saver showed while the session was used"
  fi
  session_type
  last=$(date +%s%N)
  stays_without_saver "$last" $((IDLE_MS - IDLE_EARLY_MS)) "after the last input" || true
  if saver_comes "$last" "after the last input"; then saver_covers_and_draws "the first saver"; fi
  if [[ -n $SAVER_WID ]]; then escape_ends_saver "the first saver"; fi

  # The next saver waits for a new idle time after the input that ended the
  # run.
  stays_without_saver "$ESCAPED_NS" $((IDLE_MS - IDLE_EARLY_MS)) "after Escape" || true
  if saver_comes "${ESCAPED_NS:-$(date +%s%N)}" "after Escape, a new idle time"; then
    escape_ends_saver "the second saver"
  fi

  # An application that holds the screen saver off.
  local held lifted
  inhibit_start
  held=$(date +%s%N)
  stays_without_saver "$held" $((IDLE_MS + 4000)) "with an inhibitor (after Escape)" || true
  lifted=$(date +%s%N)
  inhibit_stop
  saver_comes "$lifted" "once the inhibitor is gone, a new idle time" || true

  # SIGTERM ends the watch and its saver.
  local pid
  pid=$(saver_pid)
  kill -TERM "$WATCHER_PID"
  if wait_exit "$WATCHER_PID" 8; then
    if [[ $EXIT_STATUS == 0 ]]; then
      pass "SIGTERM ended the watch with status 0"
    else
      fail "SIGTERM ended the watch with status $EXIT_STATUS"
    fi
  else
    fail "the watch still runs 8 s after SIGTERM"
  fi
  if [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null && wait_until 5 no_saver; then
    pass "SIGTERM ended the saver (process $pid) with the watch"
  else
    fail "the saver (process ${pid:-none}) outlived the watch"
  fi
  killed_watch_leaves_no_lock || true
  echo "--- the watcher's log"
  sed 's/^/    /' "$WATCHER_LOG"
}

# xwayland_of PID COMPOSITOR LOG SECONDS: waits up to SECONDS for the
# Xwayland the compositor's process PID starts; sets SESSION_DISPLAY, and
# XWAYLAND_ARGS to its command line. When none comes, records the failure
# with the end of the compositor's LOG and ends the test.
xwayland_child() {
  local pid
  pid=$(pgrep -P "$1" -x Xwayland | head -n 1) || return 1
  XWAYLAND_ARGS=$(tr '\0' ' ' <"/proc/$pid/cmdline")
}
xwayland_of() {
  local pid=$1 compositor=$2 log=$3 limit=$4
  XWAYLAND_ARGS=
  if ! wait_until "$limit" xwayland_child "$pid"; then
    fail "no Xwayland under $compositor: $(tail -n 5 "$log")"
    finish
  fi
  SESSION_DISPLAY=$(awk '{print $2}' <<<"$XWAYLAND_ARGS")
}

# xwayland_answers COMPOSITOR SECONDS: SESSION_DISPLAY answers within
# SECONDS; else records the failure and ends the test.
xwayland_answers() {
  if ! wait_for_display "$SESSION_DISPLAY" "$2"; then
    fail "$1's Xwayland on $SESSION_DISPLAY does not answer"
    finish
  fi
}

# On Wayland, the script sets SESSION_RUNTIME (the compositor's
# XDG_RUNTIME_DIR) and SESSION_WAYLAND (its socket's name).
# wayland_tool COMMAND [ARG...]: COMMAND as a client of the compositor, for
# at most 10 s.
wayland_tool() {
  XDG_RUNTIME_DIR=$SESSION_RUNTIME WAYLAND_DISPLAY=$SESSION_WAYLAND timeout 10 "$@" </dev/null
}

# wayland_inhibit_start, wayland_inhibit_stop: a Wayland window with an idle
# inhibitor (idle_inhibitor), as a video player's, for a compositor that
# keeps the inhibitors itself.
INHIBITOR_PID=
wayland_inhibit_start() {
  # Started here, not in a subshell, so that its process is the one stopped.
  XDG_RUNTIME_DIR=$SESSION_RUNTIME WAYLAND_DISPLAY=$SESSION_WAYLAND "$E2E_TOOLS/idle_inhibitor" \
    >"$E2E_OUT/inhibitor.log" 2>&1 </dev/null &
  INHIBITOR_PID=$!
  E2E_HELPER_PIDS+=("$INHIBITOR_PID")
  wait_until 10 grep -q inhibiting "$E2E_OUT/inhibitor.log" ||
    fail "idle_inhibitor showed no window: $(cat "$E2E_OUT/inhibitor.log")"
}
wayland_inhibit_stop() { stop_pid "$INHIBITOR_PID"; }
