#!/usr/bin/env bash
# The readme is outside input: lumora and lumora-config, copied into a
# folder of the test's own, find beside them a lumora_readme.txt that is a
# FIFO (which a plain open would wait on for a writer for ever), a link to
# /dev/zero (which never ends), or a sparse file of 1 GiB. In each case:
# - lumora /s shows its first picture (the border ring at the corner) within
#   a second of its start, and its memory peaks below 64 MB; for the FIFO
#   and the device a box "Cannot open file PATH." comes up over the drawing,
#   Escape closes it, and the next Escape ends the run with status 0 (the
#   sparse file shows no box, and Escape ends the run);
# - in lumora /c (after that box, closed with Return) Help/About opens the
#   help window within a second, and its OK button hides it again within a
#   second.
# Screenshots: CASE-s.png, CASE-help.png.
set -euo pipefail
export TEST_NAME=hostile_readme
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

bin=$E2E_TMP/bin
mkdir -p "$bin"
cp "$LUMORA" "$(dirname "$LUMORA")/lumora-config" "$bin/"
LUMORA=$bin/lumora
readme=$bin/lumora_readme.txt

xvfb_start 640x480x24

# corner: the colour of the screen's top-left pixel as rrggbb.
corner() {
  import -display "$XVFB_DISPLAY" -window root -crop 1x1+0+0 +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}

# box_shows: true when a box titled Quillaris is on the screen.
box_shows() {
  DISPLAY=$XVFB_DISPLAY xdotool search --onlyvisible --name '^Quillaris$' >/dev/null 2>&1
}
box_gone() { ! box_shows; }

# help_shows, help_gone: whether the help window is on the screen.
help_shows() {
  DISPLAY=$XVFB_DISPLAY xdotool search --onlyvisible --name '^Help/About$' >/dev/null 2>&1
}
help_gone() { ! help_shows; }

# full_screen CASE BOX: the full-screen run; BOX is 1 when the readme gets
# the box.
full_screen() {
  local name=$1 box=$2 label="$1: lumora /s"
  rm -rf "$E2E_TMP/config/lumora"
  local started
  started=$(date +%s%N)
  start_lumora "$name-s" /s
  local colour=
  while (($(elapsed_ms "$started") < 5000)); do
    colour=$(corner)
    [[ -n $colour && $colour != 000000 ]] && break
    sleep 0.02
  done
  local shown_ms
  shown_ms=$(elapsed_ms "$started")
  if [[ -n $colour && $colour != 000000 ]] && ((shown_ms < 1000)); then
    pass "$label: the first picture shows $shown_ms ms after the start"
  else
    fail "$label: no picture ${shown_ms} ms after the start (corner $colour)"
  fi
  sleep 0.5
  shoot "$name-s"
  expect_memory_below "$label" 64
  if [[ $box == 1 ]]; then
    local id
    if id=$(find_window "$XVFB_DISPLAY" Quillaris 5) &&
      DISPLAY=$XVFB_DISPLAY xdotool getwindowname "$id" >/dev/null; then
      pass "$label: a box comes up over the drawing"
    else
      fail "$label: no box for the readme"
    fi
    [[ -n ${id:-} ]] && press_key "$id" Escape
    if wait_until 3 box_gone; then
      pass "$label: Escape closes the box"
    else
      fail "$label: the box is still open after Escape"
    fi
  elif box_shows; then
    fail "$label: a box came up for a readme that can be read"
  fi
  local wid
  wid=$(find_window "$XVFB_DISPLAY" Lumora 5) || true
  [[ -n $wid ]] && press_key "$wid" Escape
  expect_exit 5 "$label, Escape"
}

# configuration CASE BOX: the configuration run and its Help/About.
configuration() {
  local name=$1 box=$2 label="$1: lumora /c"
  rm -rf "$E2E_TMP/config/lumora"
  start_lumora "$name-c" /c
  lumora_window "$label" || return 0
  local x y
  read -r x y _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")"
  if [[ $box == 1 ]]; then
    local id
    if id=$(find_window "$XVFB_DISPLAY" Quillaris 5); then
      pass "$label: the box for the readme shows"
      press_key "$id" Return
      wait_until 3 box_gone || fail "$label: the box is still open after Return"
    else
      fail "$label: no box for the readme"
    fi
  fi
  sleep 0.3
  # Help/About at (200, 212), 75 x 25, in the panel at the client's corner.
  local started
  started=$(date +%s%N)
  xdo mousemove $((x + 237)) $((y + 224)) click 1
  local help
  if help=$(find_window "$XVFB_DISPLAY" Help/About 5) && (($(elapsed_ms "$started") < 1000)); then
    pass "$label: Help/About opens the help window in $(elapsed_ms "$started") ms"
  else
    fail "$label: Help/About opened no help window within a second"
    close_window "$LUMORA_WID"
    expect_exit 5 "$label"
    return 0
  fi
  sleep 0.3
  shoot "$name-help"
  local hx hy
  read -r hx hy _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$help")"
  # OK at (188, 392), 80 x 25.
  started=$(date +%s%N)
  xdo mousemove $((hx + 228)) $((hy + 404)) click 1
  if wait_until 3 help_gone && (($(elapsed_ms "$started") < 1000)); then
    pass "$label: OK hides the help window in $(elapsed_ms "$started") ms"
  else
    fail "$label: the help window did not answer OK within a second"
  fi
  close_window "$LUMORA_WID"
  expect_exit 5 "$label, window closed"
}

for kind in fifo zero sparse; do
  echo "--- the readme: $kind"
  rm -f "$readme"
  case $kind in
    fifo) mkfifo "$readme" ;;
    zero) ln -s /dev/zero "$readme" ;;
    sparse) truncate -s 1G "$readme" ;;
  esac
  box=1
  [[ $kind == sparse ]] && box=0
  full_screen "$kind" "$box"
  configuration "$kind" "$box"
done

finish
