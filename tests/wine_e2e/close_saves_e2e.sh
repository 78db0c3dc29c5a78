#!/usr/bin/env bash
# Closing the full-screen run of lumora.scr with a mouse click saves the
# settings: a value deleted from the key while the program runs is written
# back (start number of points 7), and a value another program changed
# meanwhile, which this run did not change, stays as that program left it
# (delay between figures 4321). Booleans are saved as 0 or 1: stored as 5
# and 7 before a run, they are 1 after its close. Each click ends the run
# within a second, its save done.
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
reg_delete num
reg_set int2 REG_DWORD 4321
expect_dword int2 4321 "planted while running"
still_running "/s" || finish
start=$(date +%s%N)
xdo mousemove 960 540 click 1
expect_prompt_exit "$start" "/s, click"
expect_dword num 7 "/s closed by a click"
expect_dword int2 4321 "/s closed by a click"

reg_clear
reg_set randomcolor REG_DWORD 5
reg_set closeonclick REG_DWORD 7
start_lumora booleans /s
lumora_window "/s, booleans stored as 5 and 7" || finish
sleep 1
start=$(date +%s%N)
xdo mousemove 960 540 click 1
expect_prompt_exit "$start" "/s, booleans stored as 5 and 7, click"
expect_dword randomcolor 1 "/s closed by a click, randomcolor stored as 5"
expect_dword closeonclick 1 "/s closed by a click, closeonclick stored as 7"

finish
