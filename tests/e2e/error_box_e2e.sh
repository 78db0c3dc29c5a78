#!/usr/bin/env bash
# Errors of the full-screen run, both on a bare X server and on a desktop
# with a window manager (openbox).
# - A value of the wrong type in the settings (the start number of points
#   stored as text) stops the load: a box titled "Quillaris" says so, the
#   program waits while it is open, and Return or Escape closes it. Then the
#   window shows as designed: 542x309 at 154,131, the silver options panel
#   with its controls on the left and the empty drawing area on the right. A
#   click on the drawing area closes it and saves: the value that was read is
#   kept, the bad one is replaced, and the program ends with status 0.
# - A save that fails while the full-screen window shows (the settings file
#   turned into a directory, then a speed key that saves) puts a box above the
#   drawing, which goes on while the box is open. With no window manager to
#   frame it the box draws its title bar itself. Escape closes the box and the
#   next Escape ends the program with status 0.
set -euo pipefail
export TEST_NAME=error_box
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# pixel NAME X Y: the colour of one pixel of screenshot NAME as rrggbb.
pixel() {
  convert "$E2E_OUT/$1.png" -format "%[hex:p{$2,$3}]" info: | tr 'A-F' 'a-f' | cut -c1-6
}

# colours NAME X Y W H: the number of colours in that part of screenshot NAME.
colours() {
  convert "$E2E_OUT/$1.png" -crop "$4x$5+$2+$3" +repage -format '%k' info:
}

# wait_box LABEL: waits up to 10 s for a box titled Quillaris and sets BOX to
# it; when none shows, records the failure, stops the program and returns 1.
wait_box() {
  if BOX=$(find_window "$XVFB_DISPLAY" Quillaris 10); then
    pass "$1: the box shows (window $BOX)"
    return 0
  fi
  fail "$1: no visible window titled Quillaris within 10 s"
  stop_pid "$LUMORA_PID"
  LUMORA_PID=
  return 1
}

# box_gone: true once no box titled Quillaris shows (within 3 s).
box_gone() {
  local i
  for ((i = 0; i < 30; i++)); do
    DISPLAY=$XVFB_DISPLAY xdotool search --onlyvisible --name '^Quillaris$' >/dev/null 2>&1 ||
      return 0
    sleep 0.1
  done
  return 1
}

# load_error_case LABEL KEY: a run with the start number of points stored as
# text, whose box KEY closes.
load_error_case() {
  local label=$1 key=$2 name=${1// /-}
  echo "--- $label: a value of the wrong type"
  rm -rf "$E2E_TMP/config/lumora"
  mkdir -p "$E2E_TMP/config/lumora"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Velmoth]' '"int"=dword:00000064' '"num"="12"' \
    >"$E2E_TMP/config/lumora/settings.reg"
  start_lumora "$name" /s
  wait_box "$label" || return 0
  sleep 0.5
  if kill -0 "$LUMORA_PID" 2>/dev/null; then
    pass "$label: the program waits while the box is open"
  else
    fail "$label: the program ended while the box was open"
  fi
  press_key "$BOX" "$key"
  if box_gone; then
    pass "$label: $key closes the box"
  else
    fail "$label: the box is still open after $key"
  fi
  lumora_window "$label" || return 0
  sleep 1
  local x y w h
  read -r x y w h <<<"$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")"
  shoot "$name-window"
  if [[ "$x $y $w $h" == "154 131 542 309" ]]; then
    pass "$label: the window has its designed place and size"
  else
    fail "$label: the window is $w x $h at $x,$y, not 542 x 309 at 154,131"
  fi
  # The panel is silver with its controls on it; the drawing area beside it
  # is one plain colour, nothing drawn.
  local silver
  silver="$(pixel "$name-window" $((x + 190)) $((y + 15))) $(pixel "$name-window" $((x + 180)) $((y + 110)))"
  if [[ $silver == "c0c0c0 c0c0c0" ]] &&
    (($(colours "$name-window" "$x" "$y" 281 297) > 20)); then
    pass "$label: the options panel shows with its controls"
  else
    fail "$label: no options panel (pixels $silver)"
  fi
  if [[ "$(colours "$name-window" $((x + 290)) $((y + 10)) 230 210)" == 1 ]]; then
    pass "$label: the drawing area is empty"
  else
    fail "$label: something is drawn in the drawing area"
  fi
  xdo mousemove $((x + 400)) $((y + 120)) click 1
  expect_exit 5 "$label, a click on the drawing area"
  if [[ "$(stored_int int)" == 100 && "$(stored_int num)" == 7 ]]; then
    pass "$label: the close saved (int 100 as read, num the start count 7)"
  else
    fail "$label: after the close int is '$(stored_int int)', num '$(stored_int num)'"
  fi
}

# save_error_case LABEL TITLED: a save that fails during the run; TITLED is 1
# when the box must draw its own title bar.
save_error_case() {
  local label=$1 titled=$2 name=${1// /-}
  echo "--- $label: a save that fails during the run"
  rm -rf "$E2E_TMP/config/lumora"
  start_lumora "$name-run" /s
  lumora_window "$label" || return 0
  sleep 1
  rm -f "$E2E_TMP/config/lumora/settings.reg"
  mkdir "$E2E_TMP/config/lumora/settings.reg"
  press_key "$LUMORA_WID" plus
  wait_box "$label" || return 0
  sleep 0.2
  local x y
  read -r x y _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$BOX")"
  shoot "$name-1"
  sleep 1.2
  shoot "$name-2"
  local top body
  top=$(pixel "$name-2" $((x + 4)) $((y + 4)))
  body=$(pixel "$name-2" $((x + 4)) $((y + 40)))
  if [[ $titled == 1 ]]; then
    if [[ $top == 000080 && $body == f0f0f0 ]] &&
      (($(colours "$name-2" $((x + 4)) $((y + 2)) 80 20) > 2)); then
      pass "$label: the box draws its title bar, with the caption, above the drawing"
    else
      fail "$label: no title bar drawn in the box (top $top, body $body)"
    fi
  elif [[ $top == f0f0f0 ]]; then
    pass "$label: the box is above the full-screen window, framed by the window manager"
  else
    fail "$label: the box is not on top (pixel $top)"
  fi
  if cmp -s "$E2E_OUT/$name-1.ppm" "$E2E_OUT/$name-2.ppm"; then
    fail "$label: the drawing stopped while the box was open"
  else
    pass "$label: the drawing goes on while the box is open"
  fi
  rmdir "$E2E_TMP/config/lumora/settings.reg"
  press_key "$BOX" Escape
  if box_gone && kill -0 "$LUMORA_PID" 2>/dev/null; then
    pass "$label: Escape closes the box and the run goes on"
  else
    fail "$label: after Escape in the box, the box is still open or the run ended"
  fi
  sleep 0.3
  press_key "$LUMORA_WID" Escape
  expect_exit 5 "$label, the next Escape"
}

xvfb_start 1920x1080x24
load_error_case "bare X server" Return
save_error_case "bare X server" 1

if command -v openbox >/dev/null; then
  lumora_env DISPLAY="$XVFB_DISPLAY" openbox --sm-disable </dev/null >"$E2E_OUT/openbox.log" 2>&1 &
  E2E_HELPER_PIDS+=($!)
  sleep 1
  load_error_case "openbox" Escape
  save_error_case "openbox" 0
else
  echo "openbox not found: the window-manager case is skipped"
fi

finish
