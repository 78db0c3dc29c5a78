#!/usr/bin/env bash
# The error boxes of lumora.scr, by the one rule: an error of the user's own
# action shows its box every time, and what ends the screen saver ends it
# whether or not a box is open.
# - /c, the start number of points typed as "-0": every press of Start fails
#   ("Floating point division by zero."), three presses three boxes.
# - /c on a key that refuses every write (read-only for everyone): the
#   start-up's saves show one box between them, then each of three check-box
#   changes shows its own ("Failed to set data for 'int'."), and so does the
#   close, after which the program ends.
# - /s with a start count stored as -2: the count reaches 0 and its box
#   shows; a click on the drawing beside the box ends the run within a
#   second, with status 0, and so do Escape typed into the box and, with
#   closing by movement on, a movement over the drawing. The same three end
#   a run with no box open within a second too. (A run that took its windows
#   down before it ended would wait two seconds for each on an X server
#   without a window manager, where wine waits for one to confirm a hide.)
# - /s on a key that refuses every write, with that start count: the
#   start-up's box, then the count's box, closed with Return: the run goes
#   on, and the box of the next error shows (+, whose save is refused);
#   Escape then ends the run within a second.
set -euo pipefail
export TEST_NAME=error-boxes
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_e2e_common.sh"
require_tool "$WINDOW_TEXT"
require_tool "$KEY_ACCESS"
require_tool "$WINDOW_CLOSE"

# The key is opened up again however the test ends.
open_key() {
  "$WINE" "$KEY_ACCESS" open </dev/null >/dev/null 2>&1 || true
}
trap 'open_key; wine_e2e_cleanup' EXIT

# box_shown: a box titled Quillaris shows now.
box_shown() {
  [[ -n $(xdo search --onlyvisible --name '^Quillaris$' 2>/dev/null) ]]
}

# one_box LABEL TEXT [NEXT]: a box titled Quillaris shows within 10 s saying
# TEXT; it is closed with Return, and no other follows within a second (with
# NEXT, the box that comes next may).
one_box() {
  local label=$1 text=$2 next=${3:-} box texts
  if ! box=$(find_window "$XVFB_DISPLAY" Quillaris 10); then
    fail "$label: no box"
    return
  fi
  sleep 0.3
  texts=$("$WINE" "$WINDOW_TEXT" Quillaris </dev/null 2>/dev/null | tr -d '\r' || true)
  press_key "$box" Return
  local i gone=0
  for ((i = 0; i < 30; i++)); do
    if ! box_shown; then
      gone=1
      break
    fi
    sleep 0.1
  done
  [[ -n $next ]] || sleep 1
  if ((gone)) && { [[ -n $next ]] || ! box_shown; } &&
    grep -qxF "$text" <<<"$texts"; then
    pass "$label: one box: $text"
  else
    fail "$label: the box said '$(tr '\n' '|' <<<"$texts")'; closed: $gone"
  fi
}

# config_window LABEL [BOX]: /c started (BOX: the text of the box its
# start-up shows before the window), its window in WID at X, Y with the
# panel drawn.
config_window() {
  start_lumora "${1//[^a-zA-Z0-9]/-}" /c
  [[ -z ${2:-} ]] || one_box "$1, the start-up's saves" "$2"
  lumora_window "$1" || return 1
  WID=$LUMORA_WID
  read -r X Y _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$WID")"
  wait_for_pixel "${1//[^a-zA-Z0-9]/-}-up" $((X + 150)) $((Y + 100)) c0c0c0 20 || true
}

echo "--- /c, Start on a count of -0"
reg_clear
if config_window "/c, -0"; then
  xdo mousemove $((X + 216 + 20)) $((Y + 16 + 12)) click 1
  sleep 0.3
  xdo key Home shift+End
  xdo type --delay 80 -- -0
  expect_dword num 0 "/c, -0 typed as the start number of points"
  for press in 1 2 3; do
    xdo mousemove $((X + 200 + 37)) $((Y + 140 + 12)) click 1
    one_box "/c, Start on -0, press $press" "Floating point division by zero."
  done
  close_window "$WID"
  expect_exit 5 "/c, -0, window closed"
fi

echo "--- /c on a key that refuses every write"
reg_clear
if "$WINE" "$KEY_ACCESS" read-only </dev/null >/dev/null 2>&1; then
  if config_window "/c, read-only key" "Failed to set data for 'int'."; then
    # Display Time, Draw frame and Close On Mouse Move, one after another.
    for at in 192 210 224; do
      xdo mousemove $((X + 16 + 8)) $((Y + at + 8)) click 1
      one_box "/c, read-only key, the check box at $at" "Failed to set data for 'int'."
    done
    close_window "$WID"
    one_box "/c, read-only key, the close" "Failed to set data for 'int'."
    expect_exit 5 "/c, read-only key, window closed"
  fi
  open_key
else
  fail "the key could not be made read-only"
fi

# ends HOW BOX: /s ended by HOW (click, Escape, or move with closing by
# movement on), with the box of a count of 0 open (BOX box: the start count
# stored as -2) or none; it must end within a second.
ends() {
  local how=$1 box=$2 label start
  label="/s, $how, $([[ $box == box ]] && echo 'the box open' || echo 'no box')"
  echo "--- $label"
  reg_clear
  [[ $box == box ]] && reg_set num REG_DWORD 0xfffffffe
  [[ $how == move ]] && reg_set closeonmove REG_DWORD 1
  # Far from the box, which is in the middle of the screen.
  xdo mousemove 100 100
  start_lumora "${label//[^a-zA-Z0-9]/-}" /s
  lumora_window "$label" || return 0
  local target=$LUMORA_WID
  if [[ $box == box ]]; then
    if ! target=$(find_window "$XVFB_DISPLAY" Quillaris 20); then
      fail "$label: no box"
      return
    fi
    pass "$label: the box of the count of 0 shows"
  fi
  sleep 1
  still_running "$label" || return 0
  start=$(date +%s%N)
  case $how in
    click) xdo click 1 ;;
    Escape) press_key "$target" Escape ;;
    move)
      # The first position may be taken when the window shows or at the
      # first step; the second step moves away from it either way. The time
      # runs from the first.
      xdo mousemove 110 110
      sleep 0.2
      xdo mousemove 300 300
      ;;
  esac
  expect_prompt_exit "$start" "$label"
}

for box in box none; do
  for how in click Escape move; do
    ends "$how" "$box"
  done
done

echo "--- /s on a key that refuses every write, the boxes closed with Return"
reg_clear
reg_set num REG_DWORD 0xfffffffe
if "$WINE" "$KEY_ACCESS" read-only </dev/null >/dev/null 2>&1; then
  start_lumora s-read-only /s
  # The count reaches 0 soon after the window shows.
  one_box "/s, read-only key, the start-up's saves" "Failed to set data for 'int'." next
  if lumora_window "/s, read-only key"; then
    one_box "/s, read-only key, the count of 0" "Floating point division by zero."
    if still_running "/s, read-only key, the count's box closed"; then
      press_key "$LUMORA_WID" plus
      one_box "/s, read-only key, + after that box" "Failed to set data for 'int'."
      start=$(date +%s%N)
      press_key "$LUMORA_WID" Escape
      expect_prompt_exit "$start" "/s, read-only key, Escape after the boxes"
    fi
  fi
  open_key
else
  fail "the key could not be made read-only"
fi

finish
