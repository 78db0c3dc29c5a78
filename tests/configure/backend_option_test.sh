#!/usr/bin/env bash
# LUMORA_BACKEND as documented, by configuring the source tree into temporary
# build directories (nothing is built): qt, the older name of linux,
# configures the very build linux does (the same targets, the programs among
# them, and the same tests), and a name that is none of linux, win32, none or
# qt is refused with a message naming it.
#
#   backend_option_test.sh CMAKE GENERATOR SOURCE_DIR
set -euo pipefail
cmake=$1 generator=$2 source=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# configure NAME: configures with LUMORA_BACKEND=NAME into $tmp/NAME, asking
# CMake's file API for the targets.
configure() {
  mkdir -p "$tmp/$1/.cmake/api/v1/query"
  touch "$tmp/$1/.cmake/api/v1/query/codemodel-v2"
  "$cmake" -S "$source" -B "$tmp/$1" -G "$generator" -DLUMORA_BACKEND="$1" \
    -DLUMORA_BUILD_BENCH=OFF >"$tmp/$1.log" 2>&1
}

# What a configured build would make ("target NAME") and test ("test NAME").
targets_and_tests() {
  cat "$tmp/$1"/.cmake/api/v1/reply/codemodel-v2-*.json |
    grep -o '"name" *: *"[^"]*"' | sed 's/.*: *"\(.*\)"/target \1/' | sort -u
  (cd "$tmp/$1" && "$(dirname "$cmake")/ctest" -N) | grep -E '^ *Test +#' | sed 's/^ *Test *#[0-9]*: /test /' | sort
}

for name in linux qt; do
  configure "$name" || fail "LUMORA_BACKEND=$name does not configure: $(tail -n 5 "$tmp/$name.log")"
done
if ((failures == 0)); then
  targets_and_tests linux >"$tmp/linux.txt"
  targets_and_tests qt >"$tmp/qt.txt"
  for wanted in 'target lumora' 'target lumora_config' 'target lumora_qt_tests' \
    'test e2e.fullscreen_e2e'; do
    grep -qx "$wanted" "$tmp/qt.txt" || fail "LUMORA_BACKEND=qt configures no $wanted"
  done
  if diff "$tmp/linux.txt" "$tmp/qt.txt" >"$tmp/diff.txt"; then
    echo "PASS: LUMORA_BACKEND=qt configures what linux does ($(wc -l <"$tmp/qt.txt") targets and tests)"
  else
    fail "LUMORA_BACKEND=qt configures another build than linux: $(head -n 20 "$tmp/diff.txt")"
  fi
  grep -q "LUMORA_BACKEND=qt is the older name of linux" "$tmp/qt.log" ||
    fail "LUMORA_BACKEND=qt does not say that it is the older name of linux"
fi

if configure gtk; then
  fail "LUMORA_BACKEND=gtk was accepted"
elif ! tr '\n' ' ' <"$tmp/gtk.log" | grep -Eq "LUMORA_BACKEND is linux, win32 or none.*not +'gtk'"; then
  fail "LUMORA_BACKEND=gtk is refused without naming it: $(grep -A3 'Error' "$tmp/gtk.log")"
else
  echo "PASS: LUMORA_BACKEND=gtk is refused with a message naming it"
fi

((failures == 0))
