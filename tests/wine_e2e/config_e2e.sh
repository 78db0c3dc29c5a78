#!/usr/bin/env bash
# The configuration run of lumora.scr (/c): a window of about 542x309 whose
# options panel (silver, 281 pixels wide) shows on the left and whose drawing
# area shows the cleared surface with nothing drawn. The start number of
# points typed as 12 is stored at once as the REG_DWORD num, which reg.exe
# reads back; closing the window ends the program with status 0 and keeps it.
set -euo pipefail
export TEST_NAME=config
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_e2e_common.sh"
require_tool "$SCREEN_CHECK"
require_tool "$WINDOW_CLOSE"
panel_width=281

start_lumora config /c
lumora_window "/c" || finish
wid=$LUMORA_WID
# Wine's X window is the client area of the Windows window.
read -r x y w h <<<"$(window_geometry "$XVFB_DISPLAY" "$wid")"
if ((w >= 500 && w <= 600 && h >= 260 && h <= 360)); then
  pass "/c: a ${w}x${h} window at ($x,$y)"
else
  fail "/c: the window is ${w}x${h} at ($x,$y), not about 542x309"
fi

# Once the panel shows, time in which a running animation would have drawn
# edges.
wait_for_pixel config $((x + 150)) $((y + 100)) c0c0c0 20 || true
sleep 1.5
still_running "/c" || finish
shoot config
# Two spots of the panel between its controls: right of the fourth label,
# and between the last check box and the Font Color button.
panel_ok=yes
for spot in "150 100" "188 250"; do
  read -r px py <<<"$spot"
  colour=$(pixel config $((x + px)) $((y + py)))
  [[ $colour == c0c0c0 ]] || panel_ok="no: $colour at ($px,$py)"
done
if [[ $panel_ok == yes ]]; then
  pass "/c: the silver options panel shows"
else
  fail "/c: the options panel does not show ($panel_ok)"
fi
surface="$((x + panel_width)),$y,$((w - panel_width)),$h"
if "$SCREEN_CHECK" "$E2E_OUT/config.ppm" --blank --surface "$surface" \
  >"$E2E_OUT/config-check.txt" 2>&1; then
  pass "/c: the drawing area $surface shows the cleared surface, nothing drawn"
else
  fail "/c: the drawing area $surface is not a cleared surface:"
  sed 's/^/    /' "$E2E_OUT/config-check.txt"
fi

# The start number of points: click into its box, select its text, type 12.
expect_dword num 7 "/c with an empty key, at start-up"
xdo mousemove $((x + 216 + 20)) $((y + 16 + 12)) click 1
sleep 0.3
xdo key Home shift+End
xdo type --delay 80 12
expect_dword num 12 "/c, 12 typed as the start number of points"
shoot typed

close_window "$wid"
expect_exit 5 "/c, window closed"
expect_dword num 12 "/c, after closing"

finish
