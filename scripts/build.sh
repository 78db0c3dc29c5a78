#!/usr/bin/env bash
# Configures Lumora with CMake and Ninja (RelWithDebInfo) into build/ and
# builds everything: the program, the tests and the benchmarks.
# LUMORA_BUILD_DIR chooses another build directory, LUMORA_JOBS the number of
# parallel compile jobs (Ninja's default otherwise).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
jobs=()
if [[ -n "${LUMORA_JOBS:-}" ]]; then
  jobs=(-j "$LUMORA_JOBS")
fi
cmake --build "$build_dir" "${jobs[@]}"
