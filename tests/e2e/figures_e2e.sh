#!/usr/bin/env bash
# Whole figures, pixel for pixel: lumora /s with a fixed pen, no count box and
# a long figure delay draws the whole 12-point figure on a 1680x1050 screen
# (radius 505: the sines of 30 degrees and their turns put vertices on half
# pixels, where the last bits of the sine decide) and the whole 7-point figure
# on a 1024x768 screen, each exactly as the program's own figure and line
# rules say, then ends on Escape with status 0.
# LUMORA_EMULATOR, when set, is the command the program runs under (its words
# split on spaces): the arm64 build runs this test under qemu-aarch64.
set -euo pipefail
export TEST_NAME=figures
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"

# run_case SCREEN POINTS: one run on a fresh virtual screen of that size.
run_case() {
  local screen=$1 points=$2
  local name=$points-points-$screen label="lumora /s --points $points on $screen"
  echo "--- $label"
  xvfb_start "${screen}x24"
  start_lumora "$name" /s --points "$points" --line-delay 20 --figure-delay 600000 \
    --no-random-colors --no-random-star-color --line-color lime --no-show-points
  if lumora_window "$label"; then
    # A slow emulator takes its time to start; the figure itself takes a
    # moment after that.
    if wait_for_check "$name" 60 --points "$points" --no-count --complete --color 00ff00 \
      --diff "$E2E_OUT/$name-diff.ppm"; then
      pass "$label: $(grep 'edges of' "$E2E_OUT/$name-check.txt" | sed 's/^ok: //'), every pixel lime"
    else
      fail "$label: the screen does not show the whole $points-point figure:"
      sed 's/^/    /' "$E2E_OUT/$name-check.txt"
      convert "$E2E_OUT/$name-diff.ppm" "$E2E_OUT/$name-diff.png" 2>/dev/null || true
    fi
    press_key "$LUMORA_WID" Escape
    expect_exit 10 "$label, Escape"
  fi
  xvfb_stop
}

run_case 1680x1050 12
run_case 1024x768 7

finish
