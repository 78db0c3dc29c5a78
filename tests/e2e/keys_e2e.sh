#!/usr/bin/env bash
# Keys in the full-screen run: space freezes the picture and space again lets
# it go on; minus and plus change the time per edge (333 -> 500 -> 333 -> 222
# ms) and store it at once in the settings file; Escape ends the program with
# status 0.
set -euo pipefail
export TEST_NAME=keys
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# same_picture A B: the two screenshots have identical pixels.
same_picture() {
  cmp -s "$E2E_OUT/$1.ppm" "$E2E_OUT/$2.ppm"
}

# holds_still NAME: screenshot NAME, and another half a second later, are
# the same.
# shellcheck disable=SC2317  # run through wait_until
holds_still() {
  shoot "$1" && sleep 0.5 && shoot "$1-again" && same_picture "$1" "$1-again"
}

# picture_changes NAME OTHER: screenshot NAME differs from screenshot OTHER.
# shellcheck disable=SC2317  # run through wait_until
picture_changes() {
  shoot "$1" && ! same_picture "$1" "$2"
}

xvfb_start 1920x1080x24
start_lumora slash-s /s
lumora_window "/s" || finish
wid=$LUMORA_WID
sleep 1.2

# Pause: nothing changes for over a second (edges come every 333 ms), once
# the key has taken effect: the picture holds for half a second.
press_key "$wid" space
wait_until 10 holds_still paused-1 || true
sleep 1.2
shoot paused-2
if same_picture paused-1 paused-2; then
  pass "space: the picture stays still while paused"
else
  fail "space: the picture changed while paused"
fi

# Resume: the figure goes on.
press_key "$wid" space
wait_until 10 picture_changes resumed paused-2 || true
if same_picture paused-2 resumed; then
  fail "space again: the picture did not change after resuming"
else
  pass "space again: drawing goes on"
fi

# Speed keys: each change of the time per edge is stored at once.
for step in "minus 500" "plus 333" "plus 222"; do
  read -r key want <<<"$step"
  press_key "$wid" "$key"
  got=
  for ((i = 0; i < 20; i++)); do
    got=$(stored_int int)
    [[ "$got" == "$want" ]] && break
    sleep 0.1
  done
  if [[ "$got" == "$want" ]]; then
    pass "$key: the time per edge is now $want ms and stored"
  else
    fail "$key: the stored time per edge is '${got}', expected $want"
  fi
done

press_key "$wid" Escape
expect_exit 5 "Escape"

finish
