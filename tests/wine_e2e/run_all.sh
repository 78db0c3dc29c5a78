#!/usr/bin/env bash
# Runs every end-to-end test of the Windows program under wine64 on one
# virtual X server and one wine server, kept running between the tests (a
# cold wine start costs seconds), and stops both at the end.
#
#   run_all.sh PATH/TO/lumora.scr [LINUX-TOOLS-DIR] [WINDOWS-TOOLS-DIR]
#
# The arguments are those of each test (see wine_e2e_common.sh). Exits
# non-zero when a test fails.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"

scr=${1:-}
if [[ -z "$scr" || ! -f "$scr" ]]; then
  echo "usage: $0 PATH/TO/lumora.scr [LINUX-TOOLS-DIR] [WINDOWS-TOOLS-DIR]" >&2
  exit 2
fi

out=${LUMORA_E2E_OUT:-$PWD/e2e-out}
mkdir -p "$out"
XVFB_LOG=$out/wine-xvfb.log
export WINEPREFIX=${LUMORA_WINE_E2E_PREFIX:-$(cd "$(dirname "$scr")" && pwd)/wine-e2e-prefix}

cleanup() {
  wine_stop
  xvfb_stop
}
trap cleanup EXIT

xvfb_start 1920x1080x24
# A server left from a run on another display must go first: it keeps the
# display its desktop process opened.
wine_find
[[ -d "$WINEPREFIX" ]] && wine_stop
DISPLAY=$XVFB_DISPLAY wine_start "$WINEPREFIX"
export XVFB_DISPLAY WINE_E2E_SHARED=1

failed=()
for test in preview fullscreen config type_error close_saves monitors; do
  echo "=== wine e2e: $test"
  if ! bash "$here/${test}_e2e.sh" "$@"; then
    failed+=("$test")
  fi
done

if ((${#failed[@]})); then
  echo "wine e2e: failed: ${failed[*]}"
  exit 1
fi
echo "wine e2e: all tests passed"
