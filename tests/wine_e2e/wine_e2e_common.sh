# shellcheck shell=bash
# Shared set-up of the end-to-end tests of the Windows program under wine,
# sourced by each *_e2e.sh script here after it sets TEST_NAME.
#
#   SCRIPT PATH/TO/lumora.scr [LINUX-TOOLS-DIR] [WINDOWS-TOOLS-DIR]
#
# lumora.scr is the i686 build (run by wine32's loader in a 64-bit prefix)
# or the x86_64 one (run by wine64); its own header tells which. On a
# machine that runs no 32-bit code the i686 tests say so and exit 77
# (skipped). LINUX-TOOLS-DIR holds screen_check and window_close from the
# Linux build (default $LUMORA_E2E_TOOLS, else build/tests/e2e of the
# repository); WINDOWS-TOOLS-DIR holds window_text.exe of the same
# architecture (default tests/wine_e2e in the build tree beside lumora.scr).
#
# Under ctest a fixture (wine_session.sh) starts one virtual X server and one
# wine server for all the tests and names them in the file
# $LUMORA_WINE_SESSION; a test that brings its own sets XVFB_DISPLAY,
# WINEPREFIX and WINE_E2E_SHARED=1 before sourcing this file; a test started
# on its own starts and stops both itself. Each test gets an empty settings key, an output directory for
# screenshots and logs ($LUMORA_E2E_OUT/wine-<test>, default
# ./e2e-out/wine-<test>) and a trap that stops whatever it started.

wine_e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_e2e_root=$(cd "$wine_e2e_here/../.." && pwd)
# shellcheck source=scripts/xvfb-lib.sh
source "$wine_e2e_root/scripts/xvfb-lib.sh"
# shellcheck source=scripts/wine-lib.sh
source "$wine_e2e_root/scripts/wine-lib.sh"
# shellcheck source=tests/e2e/check_lib.sh
source "$wine_e2e_root/tests/e2e/check_lib.sh"
# shellcheck disable=SC2034  # read by finish
E2E_LABEL=wine-$TEST_NAME

# shellcheck source=tests/wine_e2e/wine_e2e_args.sh
source "$wine_e2e_here/wine_e2e_args.sh"
LINUX_TOOLS=${2:-${LUMORA_E2E_TOOLS:-$wine_e2e_root/build/tests/e2e}}
WINDOWS_TOOLS=${3:-$(dirname "$LUMORA_SCR")/tests/wine_e2e}
# shellcheck disable=SC2034  # used by the tests that source this
SCREEN_CHECK=$LINUX_TOOLS/screen_check
WINDOW_CLOSE=$LINUX_TOOLS/window_close
# shellcheck disable=SC2034  # used by the tests that source this
WINDOW_TEXT=$WINDOWS_TOOLS/window_text.exe
# shellcheck disable=SC2034  # used by the tests that source this
KEY_ACCESS=$WINDOWS_TOOLS/key_access.exe

# The settings key of the program, as reg.exe names it.
SETTINGS_KEY='HKCU\Software\Velmoth'

E2E_OUT=${LUMORA_E2E_OUT:-$PWD/e2e-out}/wine-$TEST_NAME
mkdir -p "$E2E_OUT"
rm -f "$E2E_OUT"/*
XVFB_LOG=$E2E_OUT/xvfb.log

LUMORA_PID=
WINE_E2E_OWN=

wine_e2e_cleanup() {
  stop_pid "$LUMORA_PID"
  if [[ -n "$WINE_E2E_OWN" ]]; then
    wine_stop
    xvfb_stop
  fi
}
trap wine_e2e_cleanup EXIT

if [[ -n "${LUMORA_WINE_SESSION:-}" ]]; then
  if [[ ! -f "$LUMORA_WINE_SESSION" ]]; then
    echo "no wine session: $LUMORA_WINE_SESSION is missing (wine_session.sh start makes it)" >&2
    exit 2
  fi
  # shellcheck disable=SC1090  # written by wine_session.sh
  source "$LUMORA_WINE_SESSION"
  export WINEPREFIX
  wine_find "$LUMORA_ARCH" || exit 2
elif [[ "${WINE_E2E_SHARED:-}" == 1 && -n "${XVFB_DISPLAY:-}" && -n "${WINEPREFIX:-}" ]]; then
  # A test that started its own servers before sourcing this file
  # (monitors_e2e.sh).
  wine_find "$LUMORA_ARCH" || exit 2
else
  WINE_E2E_OWN=1
  xvfb_start 1920x1080x24 || exit 2
  # Wine's desktop process, started with the server, opens this display.
  export DISPLAY=$XVFB_DISPLAY
  # The wine server keeps the display its desktop process opened: a server
  # left from a run on another display must go first.
  export WINEPREFIX=${LUMORA_WINE_E2E_PREFIX:-$(dirname "$LUMORA_SCR")/wineprefix}
  wine_find "$LUMORA_ARCH" || exit 2
  [[ -d "$WINEPREFIX" ]] && wine_stop
  wine_start "$WINEPREFIX" "$LUMORA_ARCH" || exit 2
fi
export DISPLAY=$XVFB_DISPLAY

# start_lumora LOGNAME [ARGS...]: starts the program on the virtual display
# with ARGS; sets LUMORA_PID.
start_lumora() {
  local log=$E2E_OUT/$1.log
  shift
  "$WINE" "$LUMORA_SCR" "$@" </dev/null >"$log" 2>&1 &
  LUMORA_PID=$!
}

# lumora_window LABEL [TITLE]: waits up to 20 s (wine starts slowly on a busy
# machine) for the program's window, titled Lumora unless TITLE is given,
# and sets LUMORA_WID; when none shows, records the failure, stops the
# program and returns 1.
lumora_window() {
  local title=${2:-Lumora}
  # shellcheck disable=SC2034  # read by the tests
  if LUMORA_WID=$(find_window "$XVFB_DISPLAY" "$title" 20); then
    return 0
  fi
  fail "$1: no visible window titled $title within 20 s (screen: no-window.png)"
  screenshot "$XVFB_DISPLAY" "$E2E_OUT/no-window.png" || true
  stop_pid "$LUMORA_PID"
  LUMORA_PID=
  return 1
}

# still_running WHAT: the program must not have ended.
still_running() {
  if kill -0 "$LUMORA_PID" 2>/dev/null && [[ $(ps -o stat= -p "$LUMORA_PID") != Z* ]]; then
    return 0
  fi
  fail "$1: the program ended on its own"
  expect_exit 1 "$1"
  return 1
}

# expect_prompt_exit START_NS WHAT: the program ends with status 0 within a
# second of START_NS (date +%s%N, taken just before the input that ends it),
# as what ends the full-screen run must end it; the verdict says how long it
# took. The time includes wine's own teardown of the process (tens of
# milliseconds) and up to 50 ms of this shell's polling.
expect_prompt_exit() {
  local start=$1 what=$2 took
  if ! wait_exit "$LUMORA_PID" 5; then
    fail "$what: the program is still running 5 s after the input"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
    return
  fi
  took=$(elapsed_ms "$start")
  LUMORA_PID=
  if [[ $EXIT_STATUS != 0 ]]; then
    fail "$what: the program ended with status $EXIT_STATUS"
  elif ((took > 1000)); then
    fail "$what: the program ended $took ms after the input, not within a second"
  else
    pass "$what: the program ended with status 0, $took ms after the input"
  fi
}

# pixel NAME X Y: the colour of one pixel of screenshot NAME as rrggbb.
pixel() {
  convert "$E2E_OUT/$1.png" -format "%[hex:p{$2,$3}]" info: | tr 'A-F' 'a-f' | cut -c1-6
}

# reg_clear: removes the settings key, so the program starts from nothing.
reg_clear() {
  "$WINE" reg delete "$SETTINGS_KEY" /f </dev/null >/dev/null 2>&1 || true
}

# reg_delete NAME: removes a value of the settings key.
reg_delete() {
  "$WINE" reg delete "$SETTINGS_KEY" /v "$1" /f </dev/null >/dev/null 2>&1 || true
}

# reg_set NAME TYPE DATA: stores a value under the settings key.
reg_set() {
  "$WINE" reg add "$SETTINGS_KEY" /v "$1" /t "$2" /d "$3" /f </dev/null >/dev/null 2>&1
}

# reg_value NAME: prints "TYPE DATA" of the value NAME as reg query shows it
# (a REG_DWORD in hex, 0x...); nothing when it is missing.
reg_value() {
  "$WINE" reg query "$SETTINGS_KEY" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { print $2, $3 }' || true
}

# expect_dword NAME WANT WHAT: within 3 s the key holds NAME as a REG_DWORD
# of the decimal value WANT; a failure is recorded, and the test goes on.
expect_dword() {
  local got='' i
  for ((i = 0; i < 10; i++)); do
    got=$(reg_value "$1")
    if [[ "$got" == REG_DWORD\ 0x* ]] && (($(cut -d' ' -f2 <<<"$got") == $2)); then
      pass "$3: $1 is the REG_DWORD $2"
      return 0
    fi
    sleep 0.3
  done
  fail "$3: $1 is '${got}' in the registry, expected REG_DWORD $2"
}

reg_clear
