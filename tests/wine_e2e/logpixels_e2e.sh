#!/usr/bin/env bash
# The configuration run of lumora.scr (/c) at a system density beyond sense:
# in a wine prefix of this test's own with LogPixels 1, 1000 and 100000 (the
# value the display settings of Windows write, here written by hand), the
# window is mapped and lies wholly within the 1920x1080 screen, at least as
# large as designed (534x282 inside its frame, or the whole 542x309 where
# the system's frame would leave no room). Screenshots: logpixels-N.png.
set -euo pipefail
export TEST_NAME=logpixels
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"

# shellcheck source=tests/wine_e2e/wine_e2e_args.sh
source "$here/wine_e2e_args.sh"

trap 'wine_stop; xvfb_stop' EXIT
# shellcheck disable=SC2034  # read by xvfb_start
XVFB_LOG=/dev/null
xvfb_start 1920x1080x24 || exit 2

# A prefix of this test's own: the density is read when wine's desktop
# process starts, and would not suit the other tests.
export WINEPREFIX=${LUMORA_WINE_LOGPIXELS_PREFIX:-$(dirname "$LUMORA_SCR")/wine-logpixels-prefix}
export DISPLAY=$XVFB_DISPLAY
wine_find "$LUMORA_ARCH" || exit 2
[[ -d "$WINEPREFIX" ]] && wine_stop
wine_start "$WINEPREFIX" "$LUMORA_ARCH" || exit 2

# shellcheck disable=SC2034  # read by wine_e2e_common.sh
WINE_E2E_SHARED=1
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$here/wine_e2e_common.sh"
trap 'wine_e2e_cleanup; wine_stop; xvfb_stop' EXIT

dpi_keys=('HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts')
for dpi in 1 1000 100000; do
  label="/c at LogPixels $dpi"
  echo "--- $label"
  for key in "${dpi_keys[@]}"; do
    "$WINE64" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
  done
  # The density is read as wine's desktop process starts.
  wine_stop
  wine_start "$WINEPREFIX" "$LUMORA_ARCH" || exit 2
  reg_clear
  start_lumora "logpixels-$dpi" /c
  lumora_window "$label" || continue
  sleep 1
  shoot "logpixels-$dpi"
  read -r x y w h <<<"$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")"
  if ((x >= 0 && y >= 0 && x + w <= 1920 && y + h <= 1080 && w >= 534 && h >= 282)); then
    pass "$label: a ${w}x${h} window at ($x,$y), within the screen"
  else
    fail "$label: the window is ${w}x${h} at ($x,$y), not within the 1920x1080 screen"
  fi
  close_window "$LUMORA_WID"
  expect_exit 10 "$label, window closed"
done

finish
