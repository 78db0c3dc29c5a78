#!/usr/bin/env bash
# The configuration run of lumora.scr (/c) on a desktop at 200 %: a wine
# prefix of this test's own with LogPixels 192 (what the display settings of
# Windows set for 200 %). Checked there:
# - the window is about twice the designed 542x309;
# - its options panel is twice the designed 281 pixels wide, silver between
#   its controls at twice their designed places, with the Lines Color and
#   Background color buttons showing at its foot (screenshot shown.png);
# - Start, clicked at twice its designed place, draws the 7-point figure in
#   the drawing area with one-pixel lines, exact for the pixels the area has
#   (started.png);
# - Help/About opens the help window at about twice its designed 460x457.
set -euo pipefail
export TEST_NAME=hidpi_config
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"

# shellcheck source=tests/wine_e2e/wine_e2e_args.sh
source "$here/wine_e2e_args.sh"

trap 'wine_stop; xvfb_stop' EXIT
XVFB_LOG=/dev/null
xvfb_start 1920x1080x24 || exit 2

# A prefix of this test's own: the density is read when wine's desktop
# process starts, and would not suit the other tests.
export WINEPREFIX=${LUMORA_WINE_HIDPI_PREFIX:-$(dirname "$LUMORA_SCR")/wine-hidpi-prefix}
export DISPLAY=$XVFB_DISPLAY
wine_find "$LUMORA_ARCH" || exit 2
[[ -d "$WINEPREFIX" ]] && wine_stop
wine_start "$WINEPREFIX" "$LUMORA_ARCH" || exit 2
dpi_keys=('HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts')
if ! "$WINE64" reg query "${dpi_keys[0]}" /v LogPixels </dev/null 2>/dev/null | grep -qi '0xc0'; then
  for key in "${dpi_keys[@]}"; do
    "$WINE64" reg add "$key" /v LogPixels /t REG_DWORD /d 192 /f </dev/null >/dev/null 2>&1
  done
  wine_stop
  wine_start "$WINEPREFIX" "$LUMORA_ARCH" || exit 2
fi

WINE_E2E_SHARED=1
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$here/wine_e2e_common.sh"
trap 'wine_e2e_cleanup; wine_stop; xvfb_stop' EXIT
require_tool "$SCREEN_CHECK"
require_tool "$WINDOW_CLOSE"
scale=2
panel=$((281 * scale))

start_lumora config /c
lumora_window "/c at 200 %" || finish
wid=$LUMORA_WID
# Wine's X window is the client area of the Windows window: twice 542x309
# less a frame and title bar of twice their usual size.
read -r x y w h <<<"$(window_geometry "$XVFB_DISPLAY" "$wid")"
if ((w >= 1000 && w <= 1084 && h >= 500 && h <= 600)); then
  pass "/c at 200 %: a ${w}x${h} window at ($x,$y), about twice the design"
else
  fail "/c at 200 %: the window is ${w}x${h} at ($x,$y), not about twice 542x309"
fi

wait_for_pixel shown $((x + 150 * scale)) $((y + 100 * scale)) c0c0c0 20 || true
sleep 1
still_running "/c at 200 %" || finish
shoot shown
# Silver right of the fourth label and between the last check box and the
# Font Color button; not silver inside the Lines Color and Background color
# buttons.
spots_ok=yes
for spot in "150 100 silver" "188 250 silver" "47 272 button" "144 272 button"; do
  read -r px py want <<<"$spot"
  colour=$(pixel shown $((x + px * scale)) $((y + py * scale)))
  is=button
  [[ $colour == c0c0c0 ]] && is=silver
  [[ $is == "$want" ]] || spots_ok="no: $colour at twice ($px,$py), expected $want"
done
if [[ $spots_ok == yes ]]; then
  pass "/c at 200 %: the silver panel is $panel pixels wide, with the colour buttons at its foot"
else
  fail "/c at 200 %: the panel at twice its design: $spots_ok"
fi

# Start, at the centre of its doubled place (200, 140, 75 x 25).
surface="$((x + panel)),$y,$((w - panel)),$h"
xdo mousemove $((x + (200 + 37) * scale)) $((y + (140 + 12) * scale)) click 1
sleep 2.5
if wait_for_check started 10 --points 7 --surface "$surface" --diff "$E2E_OUT/started-diff.ppm"; then
  pass "/c at 200 %: $(grep 'edges of' "$E2E_OUT/started-check.txt" | sed 's/^ok: //') in the $((w - panel))x$h drawing area"
else
  fail "/c at 200 %: the drawing area $surface does not show the 7-point figure at its own pixels:"
  sed 's/^/    /' "$E2E_OUT/started-check.txt"
fi

# Help/About, at the centre of its doubled place (200, 212, 75 x 25).
xdo mousemove $((x + (200 + 37) * scale)) $((y + (212 + 12) * scale)) click 1
if help=$(find_window "$XVFB_DISPLAY" Help/About 20); then
  read -r hx hy hw hh <<<"$(window_geometry "$XVFB_DISPLAY" "$help")"
  shoot help
  if ((hw >= 860 && hw <= 920 && hh >= 820 && hh <= 914)); then
    pass "the help window at 200 %: ${hw}x${hh} at ($hx,$hy), about twice the design"
  else
    fail "the help window at 200 % is ${hw}x${hh}, not about twice 460x457"
  fi
else
  fail "Help/About opened no window titled Help/About within 20 s"
fi

close_window "$wid"
expect_exit 10 "/c at 200 %, window closed"

finish
