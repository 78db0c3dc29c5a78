#!/usr/bin/env bash
# An error in the full-screen run shows a message box: with the start number
# of points stored as text instead of a number, /s shows a box titled
# "Quillaris" above everything, with a pointer, both on a bare X server and on
# a desktop with a window manager (openbox). Return closes it, and the program
# runs on: the full-screen window comes up and draws, and Escape ends it with
# status 0. An error while the full-screen window shows (the settings file
# turned into a directory, then a speed key that saves) puts the box above
# the drawing, which goes on while the box is open.
set -euo pipefail
export TEST_NAME=error_box
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# pixel NAME X Y: the colour of one pixel of screenshot NAME as rrggbb.
pixel() {
  convert "$E2E_OUT/$1.png" -format "%[hex:p{$2,$3}]" info: | tr 'A-F' 'a-f' | cut -c1-6
}

# no_box: no error box is open.
# shellcheck disable=SC2317  # run through wait_until
no_box() {
  ! DISPLAY=$XVFB_DISPLAY xdotool search --onlyvisible --name '^Quillaris$' >/dev/null 2>&1
}

# shot_has_colours NAME: takes screenshot NAME; true when it has more than
# one colour.
# shellcheck disable=SC2317  # run through wait_until
shot_has_colours() {
  shoot "$1" && [[ "$(convert "$E2E_OUT/$1.png" -format '%k' info:)" -gt 1 ]]
}

# shot_differs NAME OTHER: takes screenshot NAME; true when it differs from
# screenshot OTHER.
# shellcheck disable=SC2317  # run through wait_until
shot_differs() {
  shoot "$1" && ! cmp -s "$E2E_OUT/$1.ppm" "$E2E_OUT/$2.ppm"
}

# run_case LABEL: one run with the bad value stored.
run_case() {
  local label=$1 name=${1// /-}
  echo "--- $label"
  mkdir -p "$E2E_TMP/config/lumora"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Velmoth]' '"num"="12"' \
    >"$E2E_TMP/config/lumora/settings.reg"
  start_lumora "$name" /s
  local box
  if ! box=$(find_window "$XVFB_DISPLAY" Quillaris 10); then
    fail "$label: no visible window titled Quillaris within 10 s"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
    return
  fi
  pass "$label: the error box shows (window $box)"
  local x y w h
  read -r x y w h <<<"$(window_geometry "$XVFB_DISPLAY" "$box")"
  wait_for_pixel "$name-box" $((x + 4)) $((y + 4)) f0f0f0 10 || true
  # The box's face is light grey; its OK button sits in the middle of its
  # lower part.
  if [[ "$(pixel "$name-box" $((x + 4)) $((y + 4)))" == f0f0f0 ]]; then
    pass "$label: the box is drawn on top (${w}x${h} at $x,$y)"
  else
    fail "$label: the box is not on top (pixel $(pixel "$name-box" $((x + 4)) $((y + 4))))"
  fi
  if kill -0 "$LUMORA_PID" 2>/dev/null; then
    pass "$label: the program waits while the box is open"
  else
    fail "$label: the program ended while the box was open"
  fi
  press_key "$box" Return
  local wid
  if ! wid=$(find_window "$XVFB_DISPLAY" Lumora 10); then
    fail "$label: after Return, no full-screen window within 10 s"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
    return
  fi
  if wait_until 10 no_box; then
    pass "$label: Return closes the box"
  else
    fail "$label: the box is still open after Return"
  fi
  # The default figure is drawn on a black screen with a white edge colour
  # somewhere: not every pixel is the box's grey or black.
  if wait_until 10 shot_has_colours "$name-run"; then
    pass "$label: the program runs on and draws"
  else
    fail "$label: the screen is a single colour after the box closed"
  fi
  press_key "$wid" Escape
  expect_exit 5 "$label, Escape"
}

xvfb_start 1920x1080x24
run_case "bare X server"

if command -v openbox >/dev/null; then
  lumora_env DISPLAY="$XVFB_DISPLAY" openbox --sm-disable </dev/null >"$E2E_OUT/openbox.log" 2>&1 &
  E2E_HELPER_PIDS+=($!)
  wait_for_window_manager "$XVFB_DISPLAY" 10 || true
  run_case "openbox"

  echo "--- an error during the run"
  rm -rf "$E2E_TMP/config/lumora"
  start_lumora during /s
  if lumora_window "during the run"; then
    # The start-up has saved the settings once the file is there.
    wait_until 10 test -f "$E2E_TMP/config/lumora/settings.reg" || true
    rm -f "$E2E_TMP/config/lumora/settings.reg"
    mkdir "$E2E_TMP/config/lumora/settings.reg"
    press_key "$LUMORA_WID" plus
    if box=$(find_window "$XVFB_DISPLAY" Quillaris 10); then
      pass "during the run: a failed save shows the error box"
      read -r x y _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$box")"
      wait_for_pixel during-1 $((x + 4)) $((y + 4)) f0f0f0 10 || true
      # An edge comes every 333 ms, but none in the pause between figures.
      wait_until 10 shot_differs during-2 during-1 || true
      if [[ "$(pixel during-2 $((x + 4)) $((y + 4)))" == f0f0f0 ]]; then
        pass "during the run: the box is above the full-screen window"
      else
        fail "during the run: the box is not on top"
      fi
      if cmp -s "$E2E_OUT/during-1.ppm" "$E2E_OUT/during-2.ppm"; then
        fail "during the run: the drawing stopped while the box was open"
      else
        pass "during the run: the drawing goes on while the box is open"
      fi
      rmdir "$E2E_TMP/config/lumora/settings.reg"
      press_key "$box" Return
      wait_until 10 no_box || true
      press_key "$LUMORA_WID" Escape
      expect_exit 5 "during the run, Return then Escape"
    else
      fail "during the run: no error box within 10 s of a failed save"
    fi
  fi
else
  echo "openbox not found: the window-manager case is skipped"
fi

finish
