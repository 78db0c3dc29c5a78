#!/usr/bin/env bash
# lumora.scr at 1 ms per edge on a 1920x1080 virtual screen: a first figure of
# 2000 points (2001 ticks) is complete and exact within a few seconds of the
# window showing. The ticks keep their true rate, far faster than a system
# timer fires: the program wakes once a frame and draws the edges due by
# then, as the Linux program does.
set -euo pipefail
export TEST_NAME=pace
# shellcheck source=tests/wine_e2e/wine_e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_e2e_common.sh"
require_tool "$SCREEN_CHECK"

reg_set int REG_DWORD 1
reg_set num REG_DWORD 2000
reg_set shownumber REG_DWORD 0
# The figure stays on the screen once complete.
reg_set int2 REG_DWORD 60000
start_lumora run /s
lumora_window "/s" || finish
shown=$(date +%s%N)

# 2001 ticks of 1 ms from the start, which came before the window.
sleep_until "$shown" 2500
expect_whole_figure "$shown" run 2000 3 "1 ms" || true

press_key "$LUMORA_WID" Escape
expect_exit 5 "/s, Escape"

finish
