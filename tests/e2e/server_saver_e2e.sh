#!/usr/bin/env bash
# The X server's own screen saver and the full-screen run (lumora /s), on a
# virtual screen whose saver is switched on with xset s activate, as an idle
# timeout would:
# - a run started while the server's saver is on turns it off, and the
#   figure shows;
# - a saver that comes on within the run's first seconds is turned off once
#   more; one that comes on again stays on, as every later one does: the
#   server decides from then on (so DPMS and the monitor's sleep are not held
#   off);
# - a run in a host's window (--root) leaves the saver to the host.
set -euo pipefail
export TEST_NAME=server_saver
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
SERVER_SAVER=$E2E_TOOLS/server_saver
require_tool "$SERVER_SAVER"

xvfb_start 800x600x24

xset_() { DISPLAY=$XVFB_DISPLAY xset "$@" </dev/null; }
saver_is() { [[ $(DISPLAY=$XVFB_DISPLAY "$SERVER_SAVER" </dev/null) == "$1" ]]; }

# A timeout longer than the test: the saver comes on only when the test says so.
xset_ s 3600 0
xset_ s noblank
xset_ s activate
if ! wait_until 5 saver_is on; then
  echo "the server's saver does not come on with xset s activate" >&2
  exit 2
fi

echo "--- lumora /s with the server's saver on"
start_lumora run /s
if wait_until 5 saver_is off; then
  pass "the run turns the server's saver off"
else
  fail "the server's saver is still on after the run started"
fi

echo "--- the saver comes on within the first seconds"
xset_ s activate
if wait_until 3 saver_is off; then
  pass "it is turned off once more"
else
  fail "the saver that came on within the first seconds stays on"
fi
if wait_for_check start 10 --points 7; then
  pass "the figure shows: $(grep 'edges of' "$E2E_OUT/start-check.txt" | sed 's/^ok: //')"
else
  fail "the figure does not show:"
  sed 's/^/    /' "$E2E_OUT/start-check.txt"
fi

xset_ s activate
sleep 2
if saver_is on; then
  pass "the next time it comes on it stays on: the server decides"
else
  fail "the saver was turned off a second time"
fi
kill -TERM "$LUMORA_PID"
wait_exit "$LUMORA_PID" 5 || stop_pid "$LUMORA_PID"
LUMORA_PID=

echo "--- lumora --root with the server's saver on"
start_lumora root --root
# Time for a reset, which would come at once.
sleep 2
if saver_is on; then
  pass "a run in a host's window leaves the saver on"
else
  fail "a run in a host's window turned the saver off"
fi
kill -TERM "$LUMORA_PID"
expect_exit 5 "lumora --root, SIGTERM"

finish
