#!/usr/bin/env bash
# A readme of 1 GiB (a sparse file) beside lumora.scr does not delay the
# full-screen run: a copy of the program in a folder of the test's own shows
# its first picture (the border ring at the screen's corner) about as soon
# as the same copy beside the shipped readme does (within a second more),
# with memory to spare (its peak below 64 MB); Escape ends it with status 0.
# Screenshots: readme-*.png.
set -euo pipefail
export TEST_NAME=readme
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_e2e_common.sh"

copy=$(mktemp -d)
trap 'wine_e2e_cleanup; rm -rf "$copy"' EXIT
cp "$LUMORA_SCR" "$copy/lumora.scr"
LUMORA_SCR=$copy/lumora.scr

# corner: the colour of the screen's top-left pixel as rrggbb.
corner() {
  import -display "$XVFB_DISPLAY" -window root -crop 1x1+0+0 +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}

# first_picture NAME: starts /s and prints the milliseconds until its
# picture shows; "none" when it does not within 30 s.
FIRST_MS=
first_picture() {
  local started colour=
  started=$(date +%s%N)
  start_lumora "$1" /s
  while (($(elapsed_ms "$started") < 30000)); do
    colour=$(corner)
    [[ -n $colour && $colour != 000000 ]] && break
    sleep 0.05
  done
  FIRST_MS=$(elapsed_ms "$started")
  [[ -n $colour && $colour != 000000 ]] || FIRST_MS=none
}

# end_run LABEL NAME [KB]: screenshot NAME, the run's peak memory (sets
# PEAK_KB; with KB, it must stay within 16 MB of KB), then Escape ends it.
PEAK_KB=
end_run() {
  sleep 0.5
  shoot "$2"
  PEAK_KB=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$LUMORA_PID/status" 2>/dev/null)
  if [[ -z $PEAK_KB ]]; then
    fail "$1: no peak memory in /proc/$LUMORA_PID/status"
  elif [[ -z ${3:-} ]] || ((PEAK_KB < $3 + 16 * 1024)); then
    pass "$1: its memory peaked at $((PEAK_KB / 1024)) MB"
  else
    fail "$1: its memory peaked at $((PEAK_KB / 1024)) MB, beside the shipped readme at $(($3 / 1024)) MB"
  fi
  local wid
  wid=$(find_window "$XVFB_DISPLAY" Lumora 10) || true
  [[ -n $wid ]] && press_key "$wid" Escape
  expect_exit 10 "$1, Escape"
}

reg_clear
cp "$(dirname "$1")/lumora_readme.txt" "$copy/" 2>/dev/null || printf 'Lumora\r\n' >"$copy/lumora_readme.txt"
first_picture readme-shipped
shipped=$FIRST_MS
if [[ $shipped == none ]]; then
  fail "/s beside the shipped readme: no picture within 30 s"
  finish
fi
pass "/s beside the shipped readme: the first picture after $shipped ms"
end_run "/s beside the shipped readme" readme-shipped
shipped_peak=$PEAK_KB

reg_clear
rm -f "$copy/lumora_readme.txt"
truncate -s 1G "$copy/lumora_readme.txt"
first_picture readme-huge
if [[ $FIRST_MS != none ]] && ((FIRST_MS < shipped + 1000)); then
  pass "/s beside a readme of 1 GiB: the first picture after $FIRST_MS ms"
else
  fail "/s beside a readme of 1 GiB: the first picture after $FIRST_MS ms (beside the shipped one: $shipped ms)"
fi
end_run "/s beside a readme of 1 GiB" readme-huge "$shipped_peak"

finish
