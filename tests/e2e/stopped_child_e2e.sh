#!/usr/bin/env bash
# A full-screen run whose settings fail to load hands its window to
# lumora-config, its child. A child that does not go must not hold lumora:
# with the child stopped (SIGSTOP) before its window showed, or after its box
# showed, SIGTERM to lumora ends both within 3 s, and no window of either is
# left on the screen. A child that does not end on SIGTERM at all (a stand-in
# for lumora-config that ignores it; the real one ends through its event
# loop, as the first cases show) is killed 2 s after it, and lumora ends with
# status 143.
set -euo pipefail
export TEST_NAME=stopped_child
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

xvfb_start 1024x768x24

# A value of the wrong type: the load fails, and lumora hands the run on.
bad_settings() {
  rm -rf "$E2E_TMP/config/lumora"
  mkdir -p "$E2E_TMP/config/lumora"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Velmoth]' '"num"="12"' >"$E2E_TMP/config/lumora/settings.reg"
}

# child_of PID: the child process of PID, within 5 s; empty when none.
child_of() {
  local i child
  for ((i = 0; i < 500; i++)); do
    child=$(pgrep -P "$1" | head -n 1 || true)
    [[ -n $child ]] && { echo "$child"; return 0; }
    sleep 0.01
  done
}

# gone PID: true when the process PID no longer runs (a zombie counts as gone).
gone() {
  ! kill -0 "$1" 2>/dev/null || [[ $(ps -o stat= -p "$1" 2>/dev/null) == Z* ]]
}

# windows_left: the visible windows of the program, by their titles.
windows_left() {
  local name
  for name in Quillaris Lumora; do
    DISPLAY=$XVFB_DISPLAY xdotool search --onlyvisible --name "^$name\$" 2>/dev/null || true
  done
}

# A copy of lumora beside a stand-in lumora-config that ignores SIGTERM and
# never shows a window.
deaf_child_lumora() {
  local dir=$E2E_TMP/deaf-child
  mkdir -p "$dir"
  cp "$LUMORA" "$dir/lumora"
  printf '%s\n' '#!/bin/sh' "trap '' TERM" 'while :; do sleep 0.1; done' >"$dir/lumora-config"
  chmod +x "$dir/lumora-config"
  echo "$dir/lumora"
}

# run_case LABEL WHEN [ignore]: stops the child WHEN (before or after its
# window showed) and sends SIGTERM to lumora; with ignore, the child is the
# stand-in that ignores SIGTERM, and it is not stopped.
run_case() {
  local label=$1 when=$2 ignore=${3:-}
  echo "--- $label"
  bad_settings
  if [[ -n $ignore ]]; then
    "${LUMORA_ENV[@]}" DISPLAY="$XVFB_DISPLAY" "$(deaf_child_lumora)" /s \
      </dev/null >"$E2E_OUT/ignoring.log" 2>&1 &
    LUMORA_PID=$!
  else
    start_lumora "$when" /s
  fi
  local child
  child=$(child_of "$LUMORA_PID")
  if [[ -z $child ]]; then
    fail "$label: lumora started no child"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
    return 0
  fi
  if [[ -n $ignore ]]; then
    sleep 0.5
  elif [[ $when == before ]]; then
    kill -STOP "$child"
    sleep 0.5
  elif find_window "$XVFB_DISPLAY" Quillaris 10 >/dev/null; then
    kill -STOP "$child"
  else
    fail "$label: the child showed no box"
  fi
  local started
  started=$(date +%s%N)
  kill -TERM "$LUMORA_PID"
  if wait_exit "$LUMORA_PID" 3; then
    LUMORA_PID=
    local took
    took=$(elapsed_ms "$started")
    if wait_until 1 gone "$child"; then
      pass "$label: lumora (status $EXIT_STATUS) and its child are gone $took ms after SIGTERM"
    else
      fail "$label: lumora ended, its child $child still runs"
      kill -KILL "$child" 2>/dev/null || true
    fi
    if [[ -n $ignore && $EXIT_STATUS != 143 ]]; then
      fail "$label: lumora ended with status $EXIT_STATUS, not 143"
    fi
  else
    fail "$label: lumora still runs 3 s after SIGTERM"
    kill -KILL "$child" 2>/dev/null || true
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
  fi
  local left
  left=$(windows_left)
  if [[ -z $left ]]; then
    pass "$label: no window is left"
  else
    fail "$label: windows are left: $left"
  fi
}

run_case "the child stopped before its window showed" before
run_case "the child stopped after its box showed" after
run_case "a child that ignores SIGTERM" before ignore

finish
