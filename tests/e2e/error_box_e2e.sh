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
#   frame it the box draws its title bar itself. What ends the screen saver
#   ends it with the box open, within a second, status 0: Escape typed into
#   the box (bare X server), a click on the drawing beside the box (openbox).
# - In the configuration window every press of Start on a start number of
#   points typed as "-0" fails and shows its box, three presses three boxes;
#   so does every check-box change the disk refuses (a file size limit of 0
#   for the program, so that the store's own thread finds the refusal), three
#   changes three boxes.
set -euo pipefail
export TEST_NAME=error_box
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$WINDOW_CLOSE"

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
  local start
  start=$(date +%s%N)
  if [[ $titled == 1 ]]; then
    press_key "$BOX" Escape
    expect_exit 1 "$label, Escape in the box"
  else
    # Far from the box, which is in the middle of the screen.
    xdo mousemove 100 100 click 1
    expect_exit 1 "$label, a click on the drawing with the box open"
  fi
  echo "    ended $(elapsed_ms "$start") ms after it"
}

# close_boxes LABEL COUNT: COUNT boxes titled Quillaris show, one after
# another, each closed with Return; says how many did.
close_boxes() {
  local label=$1 want=$2 seen=0 box
  for ((seen = 0; seen < want + 1; )); do
    # Then one more look, shorter: no other may follow.
    box=$(find_window "$XVFB_DISPLAY" Quillaris $((seen < want ? 3 : 1))) || break
    seen=$((seen + 1))
    shoot "${label// /-}-$seen"
    press_key "$box" Return
    box_gone || break
  done
  if ((seen == want)); then
    pass "$label: $want boxes"
  else
    fail "$label: $seen boxes, not $want"
  fi
}

# config_window LABEL NAME LIMIT: the configuration window on a complete
# settings file, its output in NAME.log; with LIMIT set, no file of the
# program's may grow past 0 bytes, so that every write of the settings is
# refused (File too large) on the store's thread, while the start-up's
# saves change nothing and write nothing. The output goes through a pipe,
# to a file the limit does not bind. Sets LUMORA_WID and X, Y.
config_window() {
  local label=$1 name=$2 limit=$3
  rm -rf "$E2E_TMP/config/lumora"
  mkdir -p "$E2E_TMP/config/lumora"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Velmoth]' '"int"=dword:00000064' '"num"=dword:00000007' \
    '"total"=dword:00000080' '"bgcolor"=dword:00000000' '"drawcolor"=dword:0000ff00' \
    '"fontcolor"=dword:00ffffff' '"int2"=dword:000005dc' '"randomcolor"=dword:00000001' \
    '"shownumber"=dword:00000001' '"pingpong"=dword:00000000' '"randomnew"=dword:00000001' \
    '"framearound"=dword:00000000' '"displaytime"=dword:00000000' \
    '"closeonmove"=dword:00000000' '"closeonclick"=dword:00000001' \
    '"onlyeven"=dword:00000001' '' >"$E2E_TMP/config/lumora/settings.reg"
  (if [[ -n $limit ]]; then ulimit -f 0 && trap '' XFSZ; fi &&
    exec "${LUMORA_ENV[@]}" DISPLAY="$XVFB_DISPLAY" "$LUMORA" /c) \
    </dev/null > >(cat >"$E2E_OUT/$name.log") 2>&1 &
  LUMORA_PID=$!
  lumora_window "$label" || return 1
  read -r X Y _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")"
  wait_for_pixel "$name-up" $((X + 216 + 20)) $((Y + 16 + 12)) ffffff 10 || true
}

# config_boxes_case LABEL: the configuration window's boxes of the user's
# own actions: three presses of Start on a count of "-0", three check-box
# changes the disk refuses, and its close.
config_boxes_case() {
  local label=$1 press change
  echo "--- $label: a box for every press of Start that fails"
  config_window "$label" config-start "" || return 0
  # The start number of points, typed as -0.
  xdo mousemove $((X + 216 + 20)) $((Y + 16 + 12)) click 1
  xdo key ctrl+a
  xdo type --delay 50 -- -0
  sleep 0.5
  for press in 1 2 3; do
    xdo mousemove $((X + 200 + 37)) $((Y + 140 + 12)) click 1
    sleep 0.3
    close_boxes "$label, Start pressed on -0, press $press" 1
  done
  close_window "$LUMORA_WID"
  expect_exit 5 "$label, window closed"

  echo "--- $label: a box for every save the disk refuses"
  config_window "$label" config-refused yes || return 0
  # Display Time, Draw frame and Close On Mouse Move ticked, one after
  # another: each a change of the file.
  for change in 192 210 224; do
    xdo mousemove $((X + 16 + 8)) $((Y + change + 8)) click 1
    sleep 0.5
    close_boxes "$label, a check-box change the disk refuses, at $change" 1
  done
  close_window "$LUMORA_WID"
  close_boxes "$label, the close's refused save" 1
  expect_exit 5 "$label, window closed"
  if [[ $(grep -c "cannot save settings to .*: File too large" "$E2E_OUT/config-refused.log") -ge 4 ]]; then
    pass "$label: standard error says why, at each refusal"
  else
    fail "$label: standard error: $(tr '\n' ' ' <"$E2E_OUT/config-refused.log")"
  fi
}

xvfb_start 1920x1080x24xvfb_start 1920x1080x24
load_error_case "bare X server" Return
save_error_case "bare X server" 1
config_boxes_case "the configuration window"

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
