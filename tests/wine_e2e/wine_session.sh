#!/usr/bin/env bash
# Starts and stops what the end-to-end tests under wine share: a virtual X
# server and the persistent wine server of the build's prefix, whose desktop
# opens that server's display. ctest runs it as the fixture around the tests
# (a cold wine start costs seconds, so it happens once, not once per test).
#
#   wine_session.sh start STATE PREFIX i686|x86_64
#   wine_session.sh stop STATE
#
# STATE is a file of shell assignments (XVFB_PID, XVFB_DISPLAY, WINEPREFIX,
# WINE_SESSION_ARCH) that the tests read through LUMORA_WINE_SESSION. For
# i686 on a machine that runs no 32-bit code, start says why and exits 77
# (skipped), and so does every test that needs the session.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"

usage() {
  echo "usage: $0 start STATE PREFIX i686|x86_64 | stop STATE" >&2
  exit 2
}

# stop_session: ends the session recorded in the state file, if any: the wine
# server of its prefix, then its X server, by the process id it recorded
# (and only while that process is still an Xvfb).
stop_session() {
  local state=$1
  [[ -f "$state" ]] || return 0
  local XVFB_PID='' WINEPREFIX=''
  # shellcheck disable=SC1090  # written by start
  source "$state"
  if [[ -n "$WINEPREFIX" ]] && wine_find x86_64 2>/dev/null; then
    export WINEPREFIX
    wine_stop
  fi
  if [[ -n "$XVFB_PID" && $(cat "/proc/$XVFB_PID/comm" 2>/dev/null) == Xvfb ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    local i
    for ((i = 0; i < 40; i++)); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
  fi
  rm -f "$state"
}

case ${1:-} in
  start)
    (($# == 4)) || usage
    state=$2 prefix=$3 arch=$4
    stop_session "$state"
    if [[ $arch == i686 ]] && ! reason=$(i686_runs); then
      echo "wine session: skipped: $reason"
      exit 77
    fi
    mkdir -p "$(dirname "$state")"
    XVFB_LOG=$(dirname "$state")/wine-session-xvfb.log
    : >"$XVFB_LOG"
    xvfb_start 1920x1080x24 </dev/null
    # The wine server keeps the display its desktop process opened: a server
    # of this prefix left from a run on another display must go first.
    export DISPLAY=$XVFB_DISPLAY
    wine_find "$arch"
    export WINEPREFIX=$prefix
    wine_stop
    if ! wine_start "$prefix" "$arch"; then
      xvfb_stop
      exit 1
    fi
    {
      echo "XVFB_PID=$XVFB_PID"
      echo "XVFB_DISPLAY=$XVFB_DISPLAY"
      echo "WINEPREFIX=$WINEPREFIX"
      echo "WINE_SESSION_ARCH=$arch"
    } >"$state"
    echo "wine session: X server $XVFB_DISPLAY, wine prefix $WINEPREFIX ($arch)"
    ;;
  stop)
    (($# == 2)) || usage
    stop_session "$2"
    echo "wine session: stopped"
    ;;
  *) usage ;;
esac
