#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under wine64
# in the wine prefix PREFIX (created on first use) and exits with the
# program's exit status. The Windows build uses it as the emulator ctest runs
# the test programs through.
set -euo pipefail

# shellcheck source=scripts/wine-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-lib.sh"

if (($# < 2)); then
  echo "usage: wine-run.sh PREFIX PROGRAM [ARGS...]" >&2
  exit 2
fi
prefix=$1
shift
wine_start "$prefix"
wine_run "$@"
