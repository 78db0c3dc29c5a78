#!/usr/bin/env bash
# Every label and check box of the configuration window shows its whole
# text, at 96, 120, 144 and 192 dpi (Xft.dpi): panel_labels shows each of
# them alone, through the program's own widgets, and finds every pixel of it
# at its place in a screenshot of lumora /c. Some rows of the design overlap
# by a few pixels ("Draw frame" and "Close On Mouse Move" by three): a row
# drawn over another must not hide the other's text. Screenshots:
# labels-DPI.png; the controls alone and, for a failure, as seen:
# labels-DPI-NAME-alone.png and labels-DPI-NAME-seen.png.
set -euo pipefail
export TEST_NAME=config_labels
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
PANEL_LABELS=$E2E_TOOLS/panel_labels
require_tool "$PANEL_LABELS"

xvfb_start 1920x1080x24

for dpi in 96 120 144 192; do
  echo "--- Xft.dpi $dpi"
  set_xft_dpi "$dpi"
  rm -rf "$E2E_TMP/config/lumora"
  start_lumora "labels-$dpi" /c
  lumora_window "Xft.dpi $dpi" || continue
  read -r x y _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$LUMORA_WID")"
  # The pointer away from the panel: a check box under it is drawn lit.
  xdo mousemove 1900 1060
  sleep 1
  shoot "labels-$dpi"
  if "${LUMORA_ENV[@]}" DISPLAY="$XVFB_DISPLAY" "$PANEL_LABELS" "$E2E_OUT/labels-$dpi.png" "$x" "$y" \
    "$E2E_OUT/labels-$dpi" >"$E2E_OUT/labels-$dpi.txt" 2>&1; then
    pass "Xft.dpi $dpi: every label and check box shows its whole text ($(grep -c '^ok' "$E2E_OUT/labels-$dpi.txt") controls)"
  else
    fail "Xft.dpi $dpi: not every label shows whole:"
    grep -v '^ok' "$E2E_OUT/labels-$dpi.txt" | sed 's/^/    /'
  fi
  close_window "$LUMORA_WID"
  expect_exit 5 "Xft.dpi $dpi, window closed"
done

finish
