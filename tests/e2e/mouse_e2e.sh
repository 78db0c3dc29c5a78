#!/usr/bin/env bash
# Mouse closing. With the default settings, in the full-screen run, moving the
# mouse does not close the window (closing on movement is off) and a click
# does (closing on click is on). With stored settings the other way round, the
# first movement only records the position, a click does nothing, and the
# next movement closes. The program ends with status 0. In the configuration window
# neither clicks nor movements close it.
set -euo pipefail
export TEST_NAME=mouse
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

require_tool "$WINDOW_CLOSE"
require_tool "$SCREEN_CHECK"
xvfb_start 1920x1080x24

# Full-screen run.
start_lumora slash-s /s
if wid=$(find_window "$XVFB_DISPLAY" Lumora 10); then
  # The program is up once its picture is.
  wait_for_check slash-s 10 --points 7 || true
  xdo mousemove 700 400
  sleep 0.3
  xdo mousemove 1200 800
  sleep 0.3
  xdo mousemove 500 300
  sleep 0.5
  if kill -0 "$LUMORA_PID" 2>/dev/null; then
    pass "/s: moving the mouse leaves the program running"
  else
    fail "/s: moving the mouse ended the program"
    expect_exit 1 "/s, mouse moves"
  fi
  if [[ -n "$LUMORA_PID" ]]; then
    xdo click 1
    expect_exit 5 "/s, click"
  fi
else
  fail "/s: no visible window titled Lumora within 10 s"
fi
stop_pid "$LUMORA_PID"
LUMORA_PID=

# Stored settings that close on movement and not on click: the first movement
# only records the position, a click leaves the program running, the next
# movement to another point closes the window.
mkdir -p "$E2E_TMP/config/lumora"
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\Velmoth]' \
  '"closeonmove"=dword:00000001' '"closeonclick"=dword:00000000' \
  >"$E2E_TMP/config/lumora/settings.reg"
start_lumora move-closes /s
if wid=$(find_window "$XVFB_DISPLAY" Lumora 10); then
  wait_for_check move-closes 10 --points 7 || true
  xdo mousemove 700 400
  sleep 0.5
  if kill -0 "$LUMORA_PID" 2>/dev/null; then
    pass "/s, close on move only: the first movement leaves the program running"
    xdo click 1
    sleep 0.5
    if kill -0 "$LUMORA_PID" 2>/dev/null; then
      pass "/s, close on move only: a click leaves the program running"
      xdo mousemove 710 400
      expect_exit 5 "/s, close on move only: the second movement"
    else
      fail "/s, close on move only: a click ended the program"
      expect_exit 1 "/s, click"
    fi
  else
    fail "/s, close on move only: the first movement ended the program"
    expect_exit 1 "/s, first movement"
  fi
else
  fail "/s: no visible window titled Lumora within 10 s"
fi
stop_pid "$LUMORA_PID"
LUMORA_PID=
rm -rf "$E2E_TMP/config/lumora"

# Configuration window: clicks and moves over the drawing area do nothing.
start_lumora slash-c /c
if wid=$(find_window "$XVFB_DISPLAY" Lumora 10); then
  read -r x y w h < <(window_geometry "$XVFB_DISPLAY" "$wid")
  cx=$((x + w - 60)) cy=$((y + h / 2))
  sleep 0.5
  xdo mousemove "$cx" "$cy"
  sleep 0.2
  xdo mousemove $((cx + 20)) $((cy + 20))
  sleep 0.2
  xdo click 1
  sleep 0.5
  if kill -0 "$LUMORA_PID" 2>/dev/null; then
    pass "/c: moves and a click over the drawing area leave the program running"
    close_window "$wid"
    expect_exit 5 "/c, window closed"
  else
    fail "/c: a move or click over the drawing area ended the program"
    expect_exit 1 "/c"
  fi
else
  fail "/c: no visible window titled Lumora within 10 s"
fi

finish
