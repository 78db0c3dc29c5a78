#!/usr/bin/env bash
# The preview switches (/p, -P and their variants) end the program at once
# with status 0 and show no window: with no display at all, and on a display
# where a watcher on the root window sees every window that gets mapped.
set -euo pipefail
export TEST_NAME=preview
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

preview_args=(/p -P /P -p /p:1234)
limit_ms=2000

# No display at all: the program must not need one.
for arg in "${preview_args[@]}"; do
  start=$(date +%s%N)
  status=0
  lumora_env timeout 10 "$LUMORA" "$arg" </dev/null >"$E2E_OUT/nodisplay.log" 2>&1 || status=$?
  ms=$(elapsed_ms "$start")
  if [[ $status != 0 ]]; then
    fail "'lumora $arg' without a display ended with status $status: $(head -c 300 "$E2E_OUT/nodisplay.log")"
  elif ((ms > limit_ms)); then
    fail "'lumora $arg' without a display took $ms ms"
  else
    pass "'lumora $arg' without a display ended with status 0 in $ms ms"
  fi
done
# The preview switch followed by the preview window handle, as a screen-saver
# control passes it.
status=0
lumora_env timeout 10 "$LUMORA" /p 1234 </dev/null >/dev/null 2>&1 || status=$?
if [[ $status == 0 ]]; then
  pass "'lumora /p 1234' ended with status 0"
else
  fail "'lumora /p 1234' ended with status $status"
fi

# On a display: no window may be mapped while the previews run.
xvfb_start 1920x1080x24
xev -display "$XVFB_DISPLAY" -root -event substructure >"$E2E_OUT/xev.log" 2>&1 </dev/null &
E2E_HELPER_PIDS+=("$!")
sleep 0.3
for arg in "${preview_args[@]}"; do
  start=$(date +%s%N)
  status=0
  lumora_env DISPLAY="$XVFB_DISPLAY" timeout 10 "$LUMORA" "$arg" </dev/null \
    >"$E2E_OUT/display.log" 2>&1 || status=$?
  ms=$(elapsed_ms "$start")
  if [[ $status != 0 ]]; then
    fail "'lumora $arg' on a display ended with status $status"
  elif ((ms > limit_ms)); then
    fail "'lumora $arg' on a display took $ms ms"
  else
    pass "'lumora $arg' on a display ended with status 0 in $ms ms"
  fi
done
sleep 0.3
maps=$(grep -c MapNotify "$E2E_OUT/xev.log" || true)
if ((maps == 0)); then
  pass "no window was mapped during the previews"
else
  fail "$maps window(s) were mapped during the previews"
fi

# The watcher itself must see a window that does get mapped.
xev -display "$XVFB_DISPLAY" -geometry 10x10 >/dev/null 2>&1 </dev/null &
control=$!
E2E_HELPER_PIDS+=("$control")
wait_until 10 grep -q MapNotify "$E2E_OUT/xev.log" || true
stop_pid "$control"
sleep 0.2
if grep -q MapNotify "$E2E_OUT/xev.log"; then
  pass "the window watcher sees a mapped window"
else
  fail "the window watcher saw no window at all; the check above proves nothing"
fi

finish
