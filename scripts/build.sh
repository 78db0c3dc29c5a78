#!/usr/bin/env bash
# Configures Lumora with CMake and Ninja (RelWithDebInfo) into build/ and
# builds it:
#
#   build.sh              everything: the programs, the tests and the
#                         benchmarks
#   build.sh --programs   lumora and lumora-config with the readme beside
#                         them, nothing else (what scripts/run.sh runs); needs
#                         only the run set of scripts/install-deps.sh
#
# Both share the build directory: a new one that --programs makes is
# configured without the tests and the benchmarks (their libraries may be
# missing), and a later full build turns them on again, so the programs are
# compiled once for both. --programs leaves an existing directory's options as
# they are and only brings the programs up to date.
# LUMORA_BUILD_DIR chooses another build directory, LUMORA_JOBS the number of
# parallel compile jobs (Ninja's default otherwise); LUMORA_WERROR=ON or OFF
# sets the CMake option of that name (warnings as errors) for the directory.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}

programs_only=false
case ${1:-} in
  --programs) programs_only=true ;;
  '') ;;
  *)
    echo "usage: build.sh [--programs]" >&2
    exit 2
    ;;
esac

# Each only when its variable is set and not empty.
jobs=(${LUMORA_JOBS:+-j "$LUMORA_JOBS"})
options=(${LUMORA_WERROR:+"-DLUMORA_WERROR=$LUMORA_WERROR"})

if $programs_only; then
  if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF "${options[@]}"
  fi
  # lumora depends on lumora-config and copies the readme beside itself.
  cmake --build "$build_dir" "${jobs[@]}" --target lumora
  exit 0
fi

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMORA_BUILD_TESTS=ON -DLUMORA_BUILD_BENCH=ON "${options[@]}"
cmake --build "$build_dir" "${jobs[@]}"
