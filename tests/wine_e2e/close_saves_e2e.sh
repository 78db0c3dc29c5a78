#!/usr/bin/env bash
# Closing the full-screen run of lumora.scr with a mouse click saves the
# settings: values planted in the key while the program runs are overwritten
# with what the program holds (start number of points 7, delay between
# figures 1500).
set -euo pipefail
export TEST_NAME=close-saves
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_e2e_common.sh"

# stored_num_is HEX: the key holds num as the REG_DWORD HEX.
# shellcheck disable=SC2317  # run through wait_until
stored_num_is() {
  [[ $(reg_value num) == "REG_DWORD $1" ]]
}

start_lumora run /s
lumora_window "/s" || finish
# The start-up has saved its settings once num is in the key.
wait_until 20 stored_num_is 0x7 || true
reg_set num REG_DWORD 99
reg_set int2 REG_DWORD 4321
expect_dword num 99 "planted while running"
still_running "/s" || finish
xdo mousemove 960 540 click 1
expect_exit 5 "/s, click"
expect_dword num 7 "/s closed by a click"
expect_dword int2 1500 "/s closed by a click"

finish
