#!/usr/bin/env bash
# The release as the test command checks it: scripts/release.sh --check
# builds every file twice from the committed sources and fails unless the two
# builds are byte-identical; then the files are checked (artifacts_check.sh)
# and the setup program is installed, run and uninstalled under wine
# (setup_e2e.sh).
#
#   release_test.sh [LINUX-BUILD-DIR]
#
# LINUX-BUILD-DIR (default build/) holds the tools of the end-to-end tests
# (and build-win-x86_64/ beside it window_text.exe, which reads the setup
# program's pages);
# the release goes to its release/dist, the logs of the checks to
# release/e2e-out. Exits non-zero when anything fails.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build_dir=${1:-$root/build}
out=$build_dir/release
mkdir -p "$out"
export LUMORA_E2E_OUT=$out/e2e-out

start=$(date +%s)
LUMORA_DIST_DIR=$out/dist bash "$root/scripts/release.sh" --check
echo "release test: the two release builds took $(($(date +%s) - start)) s"

failed=()
bash "$here/artifacts_check.sh" "$out/dist" || failed+=(files)
bash "$here/setup_e2e.sh" "$out/dist" "$build_dir/tests/e2e" \
  "$(dirname "$build_dir")/build-win-x86_64/tests/wine_e2e" || failed+=(setup)
if ((${#failed[@]})); then
  echo "release test: failed: ${failed[*]}"
  exit 1
fi
echo "release test: all checks passed"
