#!/usr/bin/env bash
# The full-screen run on a desktop with a window manager (openbox) and a
# panel across the top of the screen (a dock window that reserves its strip):
# the screen saver covers everything, the panel included, and its pixels on
# the whole screen are exactly those of the first edges of the figure.
set -euo pipefail
export TEST_NAME=desktop
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
DOCK_PANEL=$E2E_TOOLS/dock_panel
require_tool "$DOCK_PANEL"
if ! command -v openbox >/dev/null; then
  echo "openbox not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

# pixel NAME X Y: the colour of one pixel of screenshot NAME as rrggbb.
pixel() {
  convert "$E2E_OUT/$1.png" -format "%[hex:p{$2,$3}]" info: | tr 'A-F' 'a-f' | cut -c1-6
}

xvfb_start 1920x1080x24
lumora_env DISPLAY="$XVFB_DISPLAY" openbox --sm-disable </dev/null >"$E2E_OUT/openbox.log" 2>&1 &
E2E_HELPER_PIDS+=($!)
wait_for_window_manager "$XVFB_DISPLAY" 10 || true
DISPLAY=$XVFB_DISPLAY "$DOCK_PANEL" 40 ff8000 </dev/null >"$E2E_OUT/panel.log" 2>&1 &
E2E_HELPER_PIDS+=($!)
if wait_for_pixel desktop 960 20 ff8000 10; then
  pass "the panel shows across the top of the desktop"
else
  fail "the panel is not on the desktop (pixel $(pixel desktop 960 20))"
  finish
fi

start_lumora run /s
lumora_window "/s" || finish
# The picture is up once the whole screen passes the figure check.
wait_for_check run 10 --points 7 || true
read -r x y w h <<<"$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")"
if [[ "$x $y $w $h" == "0 0 1920 1080" ]]; then
  pass "the window covers the screen ($x $y $w $h)"
else
  fail "the window is at x y w h = $x $y $w $h, not the whole 1920x1080 screen"
fi
if [[ "$(pixel run 960 20)" != ff8000 ]]; then
  pass "the panel is covered"
else
  fail "the panel still shows over the screen saver"
fi
if "$SCREEN_CHECK" "$E2E_OUT/run.ppm" --points 7 >"$E2E_OUT/run-check.txt" 2>&1; then
  pass "the whole screen is the screen saver's: $(grep 'edges of' "$E2E_OUT/run-check.txt" | sed 's/^ok: //')"
else
  fail "the screen is not only the screen saver's:"
  sed 's/^/    /' "$E2E_OUT/run-check.txt"
fi

press_key "$LUMORA_WID" Escape
expect_exit 5 "Escape"

finish
