#!/usr/bin/env bash
# Fuzzes the settings file's reader and writer with libFuzzer (clang), under
# the address and undefined-behaviour sanitizers.
#
#   scripts/fuzz.sh              replay the seed corpus, then fuzz for 60 s
#   scripts/fuzz.sh MINUTES      replay, then fuzz for that many minutes
#   scripts/fuzz.sh --replay     only replay the seed corpus
#
# The seeds are in tests/fuzz/corpus, the dictionary in tests/fuzz/reg.dict.
# New inputs found while fuzzing go to BUILD/fuzz/corpus (not the tree); a
# failing input is saved as BUILD/fuzz/crash-* and the script exits non-zero.
# Needs clang++ with its fuzzer runtime (scripts/install-deps.sh installs
# both). LUMORA_FUZZ_JOBS runs that many fuzzing processes side by side;
# LUMORA_WERROR=ON makes the compiler's warnings errors, as in the builds.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}
out=$build_dir/fuzz
seconds=60
replay_only=false
case "${1:-}" in
  "") ;;
  --replay) replay_only=true ;;
  -h | --help)
    sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    if [[ ! "$1" =~ ^[0-9]+$ ]]; then
      echo "fuzz.sh: MINUTES must be a whole number (try --help)" >&2
      exit 2
    fi
    seconds=$(($1 * 60))
    ;;
esac

cxx=${LUMORA_FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [[ -z "$cxx" ]]; then
  echo "fuzz.sh: clang++ not found; run scripts/install-deps.sh" >&2
  exit 1
fi

mkdir -p "$out/corpus"
fuzzer=$out/settings_document_fuzzer
# The settings layer and the base it builds on.
sources=("$root/tests/fuzz/settings_document_fuzzer.cpp" "$root"/src/settings/*.cpp
  "$root"/src/base/*.cpp)
# Rebuilt when a source is newer than the fuzzer.
rebuild=false
[[ -x "$fuzzer" ]] || rebuild=true
for s in "${sources[@]}" "$root"/src/settings/*.h "$root"/src/base/*.h; do
  [[ "$s" -nt "$fuzzer" ]] && rebuild=true
done
warnings=(-Wall -Wextra -Wpedantic)
if [[ ${LUMORA_WERROR:-OFF} == ON ]]; then
  warnings+=(-Werror)
fi
if [[ $rebuild == true ]]; then
  echo "fuzz.sh: building $fuzzer"
  "$cxx" -std=c++17 -g -O1 -fno-omit-frame-pointer "${warnings[@]}" \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" "${sources[@]}" -o "$fuzzer"
fi

seeds=$root/tests/fuzz/corpus
dict=$root/tests/fuzz/reg.dict
echo "fuzz.sh: replaying $(find "$seeds" -type f | wc -l) seeds"
"$fuzzer" -runs=0 -dict="$dict" "$seeds"
[[ $replay_only == true ]] && exit 0

echo "fuzz.sh: fuzzing for $seconds s"
jobs=${LUMORA_FUZZ_JOBS:-1}
extra=()
if ((jobs > 1)); then extra=(-jobs="$jobs" -workers="$jobs"); fi
cd "$out"
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
  -dict="$dict" -artifact_prefix="$out/" "${extra[@]}" "$out/corpus" "$seeds"
