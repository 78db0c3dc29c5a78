#!/usr/bin/env bash
# wine-run.sh ARCH PREFIX PROGRAM [ARGS...]: runs a Windows program of the
# architecture ARCH (i686 or x86_64) under wine in the 64-bit wine prefix
# PREFIX (created on first use) and exits with the program's exit status.
# The Windows builds use it as the emulator ctest runs the test programs
# through. An i686 program on a machine that runs no 32-bit code is not
# started: the script says why and exits 77, which ctest counts as skipped.
set -euo pipefail

# shellcheck source=scripts/wine-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-lib.sh"

if (($# < 3)); then
  echo "usage: wine-run.sh i686|x86_64 PREFIX PROGRAM [ARGS...]" >&2
  exit 2
fi
arch=$1
prefix=$2
shift 2
if [[ $arch == i686 ]] && ! reason=$(i686_runs); then
  echo "wine-run: skipped: $reason"
  exit 77
fi
wine_start "$prefix" "$arch"
wine_run "$@"
