#!/usr/bin/env bash
# The preview switches (/p, -P, /p HWND, /p:HWND) end lumora.scr at once with
# status 0 and map no window: a watcher on the root window sees every window
# that gets mapped.
set -euo pipefail
export TEST_NAME=preview
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_e2e_common.sh"

# A warm wine start takes a good part of a second by itself; the first start
# on a display also brings up wine's desktop process, so it is not timed.
limit_ms=5000

xev -display "$XVFB_DISPLAY" -root -event substructure >"$E2E_OUT/xev.log" 2>&1 </dev/null &
watcher=$!
sleep 0.3
first=yes
for args in "/p" "/p" "-P" "/p 1234" "/p:1234"; do
  start=$(date +%s%N)
  status=0
  # shellcheck disable=SC2086  # the arguments are split on purpose
  timeout 20 "$WINE" "$LUMORA_SCR" $args </dev/null >"$E2E_OUT/preview.log" 2>&1 || status=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  if [[ $status != 0 ]]; then
    fail "'lumora.scr $args' ended with status $status"
  elif [[ $first == yes ]]; then
    pass "'lumora.scr $args' ended with status 0 (wine's first start on the display: $ms ms)"
  elif ((ms > limit_ms)); then
    fail "'lumora.scr $args' took $ms ms"
  else
    pass "'lumora.scr $args' ended with status 0 in $ms ms"
  fi
  first=no
done
sleep 0.3
stop_pid "$watcher"
maps=$(grep -c MapNotify "$E2E_OUT/xev.log" || true)
if ((maps == 0)); then
  pass "no window was mapped during the previews"
else
  fail "$maps window(s) were mapped during the previews"
fi

finish
