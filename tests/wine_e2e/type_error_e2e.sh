#!/usr/bin/env bash
# A start number of points stored as text (REG_SZ num) is refused at start-up
# of lumora.scr: an error box captioned "Quillaris" says "Invalid data type
# for 'num'."; Escape dismisses it, the window still opens after it, and
# closing it ends the program with status 0.
set -euo pipefail
export TEST_NAME=type-error
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_e2e_common.sh"
require_tool "$WINDOW_TEXT"
require_tool "$WINDOW_CLOSE"

reg_set num REG_SZ 12
start_lumora run /s
lumora_window "REG_SZ num" Quillaris || finish
box=$LUMORA_WID
sleep 0.5
shoot box
texts=$("$WINE" "$WINDOW_TEXT" Quillaris </dev/null 2>/dev/null | tr -d '\r' || true)
if grep -qxF "Invalid data type for 'num'." <<<"$texts"; then
  pass "REG_SZ num: the Quillaris box says: Invalid data type for 'num'."
else
  fail "REG_SZ num: the Quillaris box says: $(tr '\n' '|' <<<"$texts")"
fi

# Escape always gets a person out of a box.
press_key "$box" Escape
lumora_window "REG_SZ num, after the box" || finish
pass "REG_SZ num: the window opens after the box"
sleep 0.5
shoot after-box
# The load stopped before the layout was made, so the window keeps its
# designed form with the panel, whose first edit box has the focus and would
# take an Escape: close the window instead.
close_window "$LUMORA_WID"
expect_exit 5 "REG_SZ num, window closed"

finish
