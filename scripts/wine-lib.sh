# shellcheck shell=bash
# Helpers for running the Windows build of Lumora under wine64; sourced by
# scripts/wine-run.sh, scripts/test.sh and the Windows end-to-end tests.
#
#   wine_start PREFIX   sets up the wine prefix PREFIX (created once, on first
#                       use) and keeps its wine server running between runs
#   wine_run PROGRAM... runs a Windows program in that prefix
#   wine_stop           ends that prefix's wine server
#
# A cold wine start costs seconds (the first, which creates the prefix, half a
# minute): the server is started persistent (`wineserver -p`) so that the next
# program finds it running. It ends by itself after LUMORA_WINE_LINGER seconds
# (default 600) without a client, so an interrupted run leaves nothing behind.

# wine_find: sets WINE64 and WINESERVER to the 64-bit loader and the server;
# returns 1 with a message when wine64 is not installed.
wine_find() {
  WINE64=$(command -v wine64 2>/dev/null || true)
  if [[ -z "$WINE64" && -x /usr/lib/wine/wine64 ]]; then
    WINE64=/usr/lib/wine/wine64
  fi
  # Debian's wineserver wrapper puts its own -p0 before the options.
  if [[ -x /usr/lib/wine/wineserver64 ]]; then
    WINESERVER=/usr/lib/wine/wineserver64
  else
    WINESERVER=$(command -v wineserver 2>/dev/null || true)
  fi
  if [[ -z "$WINE64" || -z "$WINESERVER" ]]; then
    echo "wine64 is not installed (scripts/install-deps.sh installs it)" >&2
    return 1
  fi
}

# wine_start PREFIX: exports the environment of the prefix, creates it when it
# does not exist yet (serialised by a lock, since ctest starts several runs at
# once) and starts its persistent server.
wine_start() {
  local prefix=$1
  wine_find || return 1
  mkdir -p "$(dirname "$prefix")"
  prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
  export WINEPREFIX=$prefix
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No .NET or HTML engine: the program needs neither, and wine would offer
  # to download them.
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    # The server must not hold the lock: it outlives this function. It
    # refuses to start (status 2) when it runs already.
    local started=true
    "$WINESERVER" -p"${LUMORA_WINE_LINGER:-600}" </dev/null >/dev/null 2>&1 9>&- || started=false
    # wineboot starts the prefix's background services (creating the prefix
    # the first time); started from here they get no output of the caller,
    # which would otherwise stay open as long as the server runs.
    if [[ ! -f "$WINEPREFIX/.lumora-ready" ]]; then
      "$WINE64" wineboot --init </dev/null >/dev/null 2>&1 9>&- && touch "$WINEPREFIX/.lumora-ready"
    elif [[ $started == true ]]; then
      "$WINE64" wineboot </dev/null >/dev/null 2>&1 9>&- || true
    fi
  ) 9>"$WINEPREFIX.lock"
  if [[ ! -f "$WINEPREFIX/.lumora-ready" ]]; then
    echo "wine could not set up the prefix $WINEPREFIX" >&2
    return 1
  fi
}

# wine_run PROGRAM [ARGS...]: runs a Windows program in the prefix of
# wine_start and returns its exit status.
wine_run() {
  "$WINE64" "$@"
}

# wine_stop: ends the wine server of the prefix of wine_start, and with it
# every Windows program still running in that prefix.
wine_stop() {
  if [[ -n "${WINEPREFIX:-}" && -n "${WINESERVER:-}" ]]; then
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
  fi
}
