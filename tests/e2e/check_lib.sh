# shellcheck shell=bash
# The checks and desktop actions every end-to-end test uses, for the Linux
# program (tests/e2e) and the Windows one under wine (tests/wine_e2e). The
# sourcing script sets TEST_NAME, E2E_OUT, XVFB_DISPLAY, LUMORA_PID and
# WINDOW_CLOSE; E2E_LABEL names the test in its verdict (TEST_NAME unless
# set).

E2E_FAILURES=0

fail() {
  echo "FAIL: $*"
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

pass() {
  echo "ok: $*"
}

# finish: the test's verdict and exit status.
finish() {
  local label=${E2E_LABEL:-$TEST_NAME}
  if ((E2E_FAILURES)); then
    echo "$label: $E2E_FAILURES check(s) failed; screenshots and logs in $E2E_OUT"
    exit 1
  fi
  echo "$label: all checks passed"
  # The screenshots' raw copies for screen_check (3 MB each) go; the PNGs
  # and logs stay to look at.
  if [[ -n ${E2E_OUT:-} ]]; then rm -f "$E2E_OUT"/*.ppm; fi
  exit 0
}

# expect_exit SECONDS WHAT: the program must end within SECONDS with status 0.
expect_exit() {
  local limit=$1 what=$2
  if wait_exit "$LUMORA_PID" "$limit"; then
    LUMORA_PID=
    if [[ $EXIT_STATUS == 0 ]]; then
      pass "$what: the program ended with status 0"
    else
      fail "$what: the program ended with status $EXIT_STATUS"
    fi
  else
    fail "$what: the program is still running after ${limit} s"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
  fi
}

# xdo ARGS...: xdotool on the virtual display.
xdo() {
  DISPLAY=$XVFB_DISPLAY xdotool "$@" </dev/null
}

# press_key WINDOW KEY: focuses the window and presses KEY on the keyboard.
press_key() {
  xdo windowfocus --sync "$1" >/dev/null 2>&1 || true
  xdo key "$2"
}

# close_window WINDOW: asks the window to close, as a window manager's close
# button does.
close_window() {
  DISPLAY=$XVFB_DISPLAY "$WINDOW_CLOSE" "$1" </dev/null
}

# shoot NAME: root-window screenshot NAME.png and its binary PPM NAME.ppm in
# the output directory.
shoot() {
  screenshot "$XVFB_DISPLAY" "$E2E_OUT/$1.png" &&
    convert "$E2E_OUT/$1.png" -depth 8 "ppm:$E2E_OUT/$1.ppm"
}

# elapsed_ms START_NS: milliseconds since START_NS (from date +%s%N).
elapsed_ms() {
  echo $((($(date +%s%N) - $1) / 1000000))
}

# sleep_until START_NS MS: sleeps until MS after START_NS (at once when that
# has passed).
sleep_until() {
  local wait_ms=$(($2 - $(elapsed_ms "$1")))
  ((wait_ms > 0)) && sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  return 0
}

# timed_check START_NS NAME [ARG...]: a screenshot NAME.ppm taken the quick
# way (no PNG), checked by screen_check with ARGs into NAME-check.txt; sets
# SHOT_FROM and SHOT_TO, the milliseconds after START_NS between which it was
# taken. For checks of what the screen shows at a moment.
timed_check() {
  local start=$1 name=$2
  shift 2
  SHOT_FROM=$(elapsed_ms "$start")
  import -display "$XVFB_DISPLAY" -window root "ppm:$E2E_OUT/$name.ppm"
  SHOT_TO=$(elapsed_ms "$start")
  "$SCREEN_CHECK" "$E2E_OUT/$name.ppm" "$@" >"$E2E_OUT/$name-check.txt" 2>&1
}

# checked_edges NAME: how many edges NAME-check.txt found the screen to show.
checked_edges() {
  sed -n 's/^ok: the lit pixels are exactly the first \([0-9]*\) of.*/\1/p' "$E2E_OUT/$1-check.txt"
}

# expect_whole_figure START_NS NAME POINTS TRIES LABEL: timed shots NAME,
# up to TRIES of them, until one shows every edge of the first POINTS-point
# figure exactly (no count box); records the pass with the moment of the
# shot, or the failure with the last report (and NAME-diff.png).
expect_whole_figure() {
  local start=$1 name=$2 points=$3 tries=$4 label=$5 try
  for ((try = 1; try <= tries; try++)); do
    if timed_check "$start" "$name" --points "$points" --no-count --complete \
      --diff "$E2E_OUT/$name-diff.ppm"; then
      pass "$label: in a shot ${SHOT_FROM}-${SHOT_TO} ms after the window showed, $(checked_edges "$name") of $points edges, exact"
      return 0
    fi
  done
  fail "$label: ${SHOT_FROM}-${SHOT_TO} ms after the window showed, the $points-point figure is not complete and exact:"
  sed 's/^/    /' "$E2E_OUT/$name-check.txt"
  convert "$E2E_OUT/$name-diff.ppm" "$E2E_OUT/$name-diff.png" 2>/dev/null || true
  return 1
}

# wait_until SECONDS COMMAND [ARG...]: runs COMMAND until it succeeds, for up
# to SECONDS (each try counts, however long it takes); returns 1 when it never
# does. For the conditions a slow machine reaches late: a window drawn, a
# pixel lit, a box gone.
wait_until() {
  local limit=$1
  shift
  local deadline=$(($(date +%s%N) + limit * 1000000000))
  until "$@"; do
    (($(date +%s%N) < deadline)) || return 1
    sleep 0.1
  done
}

# shot_passes NAME [ARG...]: takes screenshot NAME; true when screen_check
# with ARGs passes on it (its report in NAME-check.txt).
shot_passes() {
  local name=$1
  shift
  shoot "$name" && "$SCREEN_CHECK" "$E2E_OUT/$name.ppm" "$@" >"$E2E_OUT/$name-check.txt" 2>&1
}

# wait_for_check NAME SECONDS [ARG...]: takes screenshots NAME until
# screen_check with ARGs passes on one, for up to SECONDS; the last report is
# in NAME-check.txt. Returns 1 when none passes in time.
wait_for_check() {
  local name=$1 limit=$2
  shift 2
  wait_until "$limit" shot_passes "$name" "$@"
}

# shot_shows NAME X Y RRGGBB: takes screenshot NAME; true when its pixel
# (X, Y) has the colour RRGGBB (lower case).
shot_shows() {
  shoot "$1" &&
    [[ $(convert "$E2E_OUT/$1.png" -format "%[hex:p{$2,$3}]" info: | tr 'A-F' 'a-f' |
      cut -c1-6) == "$4" ]]
}

# wait_for_pixel NAME X Y RRGGBB SECONDS: takes screenshots NAME until the
# pixel (X, Y) has the colour RRGGBB, for up to SECONDS; returns 1 when it
# never has.
wait_for_pixel() {
  wait_until "$5" shot_shows "$1" "$2" "$3" "$4"
}

# require_tool PATH: the helper tool must have been built (a Windows one,
# NAME.exe, runs under wine and needs no execute bit).
require_tool() {
  if [[ ! -f "$1" ]] || { [[ "$1" != *.exe ]] && [[ ! -x "$1" ]]; }; then
    echo "$(basename "$1") not found at $1 (build the $(basename "$1" .exe) target)" >&2
    exit 2
  fi
}

# expect_lintian_clean DEB: lintian reports no error for the package DEB
# (its warnings are counted); its report goes to $E2E_OUT/lintian.log.
expect_lintian_clean() {
  local args=()
  # lintian refuses to run as root without this switch.
  [[ $(id -u) -eq 0 ]] && args=(--allow-root)
  lintian "${args[@]}" "$1" >"$E2E_OUT/lintian.log" 2>&1 || true
  if grep -q '^E: ' "$E2E_OUT/lintian.log"; then
    fail "lintian reports errors for $(basename "$1"):"
    grep '^E: ' "$E2E_OUT/lintian.log" | sed 's/^/    /'
  else
    local warnings
    warnings=$(grep -c '^W: ' "$E2E_OUT/lintian.log" || true)
    pass "lintian reports no errors for $(basename "$1") ($warnings warnings)"
  fi
}
