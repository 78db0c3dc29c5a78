# shellcheck shell=bash
# Shared set-up of the end-to-end tests, sourced by each *_e2e.sh script after
# it sets TEST_NAME. $1 of the script is the path of the built lumora; $2, when
# given, the directory of the helper tools screen_check and window_close (else
# $LUMORA_E2E_TOOLS, else tests/e2e in the build tree beside lumora).
#
# Gives each test a fresh settings directory (XDG_CONFIG_HOME), a runtime
# directory, an output directory for screenshots and logs
# ($LUMORA_E2E_OUT/<test>, default ./e2e-out/<test>), and a trap that stops
# whatever the test started: the program, helper processes and Xvfb.

e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/xvfb-lib.sh
source "$e2e_here/../../scripts/xvfb-lib.sh"
# shellcheck source=tests/e2e/check_lib.sh
source "$e2e_here/check_lib.sh"

LUMORA=${1:-}
if [[ -z "$LUMORA" || ! -x "$LUMORA" ]]; then
  echo "usage: $0 PATH/TO/lumora [DIRECTORY/OF/HELPER/TOOLS]" >&2
  exit 2
fi
LUMORA=$(cd "$(dirname "$LUMORA")" && pwd)/$(basename "$LUMORA")
E2E_TOOLS=${2:-${LUMORA_E2E_TOOLS:-$(dirname "$LUMORA")/tests/e2e}}
# shellcheck disable=SC2034  # used by the tests that source this
SCREEN_CHECK=$E2E_TOOLS/screen_check
WINDOW_CLOSE=$E2E_TOOLS/window_close

E2E_TMP=$(mktemp -d)
chmod 700 "$E2E_TMP"
mkdir -p "$E2E_TMP/config" "$E2E_TMP/runtime"
chmod 700 "$E2E_TMP/runtime"
E2E_OUT=${LUMORA_E2E_OUT:-$PWD/e2e-out}/$TEST_NAME
mkdir -p "$E2E_OUT"
rm -f "$E2E_OUT"/*
XVFB_LOG=$E2E_OUT/xvfb.log

LUMORA_PID=
E2E_HELPER_PIDS=()
E2E_PROGRAM_COPY=

e2e_cleanup() {
  stop_pid "$LUMORA_PID"
  local pid
  for pid in "${E2E_HELPER_PIDS[@]}"; do
    stop_pid "$pid"
  done
  xvfb_stop
  rm -rf "$E2E_TMP"
  if [[ -n $E2E_PROGRAM_COPY ]]; then rm -rf "$E2E_PROGRAM_COPY"; fi
}
trap e2e_cleanup EXIT

# lumora_as UID: sets LUMORA_AS to a lumora the user UID can run (a test run
# as root runs it as that user with setpriv): the built one when the user
# reaches it, else a copy of the program (lumora, lumora-config and the
# readme beside it) in a folder open to all, removed at the end of the test.
# A clone in a home of mode 0700, as Debian 12 makes new homes, is closed to
# every other user. Returns 1 with the reason when not even the copy is in
# the user's reach.
lumora_as() {
  local uid=$1 dir name
  local as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups)
  if "${as_user[@]}" test -x "$LUMORA" 2>/dev/null; then
    LUMORA_AS=$LUMORA
    return 0
  fi
  if [[ -z $E2E_PROGRAM_COPY ]]; then
    E2E_PROGRAM_COPY=$(mktemp -d "${TMPDIR:-/tmp}/lumora-program.XXXXXX")
    chmod 0755 "$E2E_PROGRAM_COPY"
    dir=$(dirname "$LUMORA")
    for name in "$(basename "$LUMORA")" lumora-config lumora-idle lumora_readme.txt; do
      if [[ -e $dir/$name ]]; then cp -p "$dir/$name" "$E2E_PROGRAM_COPY/"; fi
    done
  fi
  LUMORA_AS=$E2E_PROGRAM_COPY/$(basename "$LUMORA")
  if ! "${as_user[@]}" test -x "$LUMORA_AS" 2>/dev/null; then
    echo "user $uid can run neither $LUMORA nor its copy $LUMORA_AS" >&2
    return 1
  fi
}

# lumora_env: the environment the program runs in; DISPLAY is added by the
# caller (or left out).
LUMORA_ENV=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
  XDG_CONFIG_HOME="$E2E_TMP/config" XDG_RUNTIME_DIR="$E2E_TMP/runtime")
lumora_env() {
  "${LUMORA_ENV[@]}" "$@"
}

# LUMORA_EMULATOR: the command the program runs under, if any, its words
# split on spaces (the arm64 build's tests run it under qemu-aarch64, which
# runs it in its own process).
read -r -a LUMORA_EMULATOR_WORDS <<<"${LUMORA_EMULATOR:-}"

# start_lumora_env LOGNAME [VAR=VALUE...] [ARG...]: starts the program on the
# virtual display with the extra variables and its arguments; sets LUMORA_PID
# to the program itself (the subshell execs it), so that a signal sent to it
# reaches the program.
start_lumora_env() {
  local log=$E2E_OUT/$1.log
  shift
  local vars=()
  while [[ $# -gt 0 && $1 == [A-Z_]*=* ]]; do
    vars+=("$1")
    shift
  done
  (exec "${LUMORA_ENV[@]}" DISPLAY="$XVFB_DISPLAY" "${vars[@]}" "${LUMORA_EMULATOR_WORDS[@]}" \
    "$LUMORA" "$@") \
    </dev/null >"$log" 2>&1 &
  LUMORA_PID=$!
}

# start_lumora LOGNAME [ARG...]: starts the program on the virtual display
# with these arguments; sets LUMORA_PID.
start_lumora() {
  start_lumora_env "$@"
}

# lumora_window LABEL: waits up to 10 s for the program's window and sets
# LUMORA_WID to it; when none shows, records the failure, stops the program
# and returns 1.
lumora_window() {
  # shellcheck disable=SC2034  # read by the callers
  if LUMORA_WID=$(find_window "$XVFB_DISPLAY" Lumora 10); then
    return 0
  fi
  fail "$1: no visible window titled Lumora within 10 s"
  stop_pid "$LUMORA_PID"
  LUMORA_PID=
  return 1
}

# stored_int NAME: the dword value NAME in the test's settings file, in
# decimal; empty when missing.
stored_int() {
  local hex
  hex=$(tr -d '\r' <"$E2E_TMP/config/lumora/settings.reg" 2>/dev/null |
    sed -n "s/^\"$1\"=dword:\([0-9a-fA-F]\{8\}\)\$/\1/p")
  [[ -n "$hex" ]] && echo $((16#$hex))
  return 0
}

# complete_settings: the text of a settings file that sets every setting, in
# CR LF lines, with the values the tests of a store start from.
complete_settings() {
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Velmoth]' \
    '"int"=dword:00000064' '"num"=dword:00000009' '"total"=dword:00000080' \
    '"bgcolor"=dword:00000000' '"drawcolor"=dword:0000ff00' '"fontcolor"=dword:00ffffff' \
    '"int2"=dword:000005dc' '"randomcolor"=dword:00000001' '"shownumber"=dword:00000001' \
    '"pingpong"=dword:00000000' '"randomnew"=dword:00000001' '"framearound"=dword:00000000' \
    '"displaytime"=dword:00000000' '"closeonmove"=dword:00000000' \
    '"closeonclick"=dword:00000001' '"onlyeven"=dword:00000001' ''
}

# hold_lock FILE SECONDS: another program holds the lock file FILE (with
# flock, as the settings store takes it) for SECONDS from now on, in
# HOLDER_PID: the shell that takes the lock becomes the sleep that keeps it.
# Returns once the lock is seen held (or after 2.5 s). free_lock ends it.
HOLDER_PID=
hold_lock() {
  (exec 9>>"$1" && flock 9 && exec sleep "$2") </dev/null >/dev/null 2>&1 &
  HOLDER_PID=$!
  local i
  for ((i = 0; i < 50; i++)); do
    flock -n "$1" true 2>/dev/null || return 0
    sleep 0.05
  done
}
free_lock() {
  stop_pid "$HOLDER_PID"
  HOLDER_PID=
}

# set_xft_dpi DPI: the X resources a desktop at that density publishes on
# the virtual display; empty for none.
set_xft_dpi() {
  if [[ -n $1 ]]; then
    xprop -display "$XVFB_DISPLAY" -root -f RESOURCE_MANAGER 8s \
      -set RESOURCE_MANAGER "Xft.dpi:	$1"$'\n'
  else
    xprop -display "$XVFB_DISPLAY" -root -remove RESOURCE_MANAGER 2>/dev/null || true
  fi
}

# start_scaled_config NAME XFT [VAR=VALUE...]: lumora /c (its log NAME.log)
# on a desktop of Xft.dpi XFT (empty for none) and the variables given;
# sets CASE_LABEL to what the case is called, and LUMORA_WID to the window
# once it shows. Returns 1, the failure recorded, when none shows.
start_scaled_config() {
  local name=$1 xft=$2
  shift 2
  CASE_LABEL="lumora /c with ${*:-Xft.dpi $xft}"
  echo "--- $CASE_LABEL"
  set_xft_dpi "$xft"
  start_lumora_env "$name" "$@" /c
  lumora_window "$CASE_LABEL"
}

# expect_memory_below LABEL MB: the program's peak of resident memory so far
# (VmHWM) is below MB megabytes.
expect_memory_below() {
  local peak
  peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$LUMORA_PID/status" 2>/dev/null)
  if [[ -n $peak ]] && ((peak < $2 * 1024)); then
    pass "$1: its memory peaked at $((peak / 1024)) MB"
  else
    fail "$1: its memory peaked at ${peak:-?} kB, not below $2 MB"
  fi
}

# split_run VAR=VALUE... -- ARG...: the variables before the -- in RUN_VARS,
# the arguments after it in RUN_ARGS.
split_run() {
  RUN_VARS=()
  while [[ $1 != -- ]]; do
    RUN_VARS+=("$1")
    shift
  done
  shift
  # shellcheck disable=SC2034  # read by the callers
  RUN_ARGS=("$@")
}
