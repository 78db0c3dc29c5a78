#!/usr/bin/env bash
# The command line of the real program: --help and --version print and end
# with status 0, with no display needed; the first argument decides the run,
# and what follows a switch that is no option is ignored with a one-line
# warning; a first argument that is an unknown long option, or a bad number,
# ends with status 1 and a message naming it; without a display (DISPLAY
# unset, or -display naming one that does not answer) the screen saver, the
# configuration window and the hack end with status 1, no core dump and a
# message that names the problem and the way out, while a preview still ends
# with status 0; so does the configuration window when Qt could use no display
# (a Wayland display that is gone, a platform asked for that cannot be used),
# where Qt itself would abort. /c without the configuration window's program
# beside lumora or where an installation keeps it ends with status 1 and a
# message naming it. lumora-config refuses every run lumora does not hand it.
set -euo pipefail
export TEST_NAME=cli
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# run_case LABEL STATUS PATTERN [VAR=VALUE...] -- ARG...: the program, run
# without a display unless a VAR sets one, ends within 10 s with STATUS and
# its output, its lines joined by spaces, matches PATTERN (an extended regular
# expression); an empty PATTERN means no output at all.
run_case() {
  local label=$1 want=$2 pattern=$3
  shift 3
  split_run "$@"
  local log=$E2E_OUT/case.log status=0
  lumora_env "${RUN_VARS[@]}" timeout 10 "$LUMORA" "${RUN_ARGS[@]}" </dev/null >"$log" 2>&1 ||
    status=$?
  if [[ $status != "$want" ]]; then
    fail "$label: status $status, not $want: $(head -c 300 "$log")"
  elif [[ -z $pattern && -s $log ]] ||
    [[ -n $pattern ]] && ! tr '\n' ' ' <"$log" | grep -Eq -- "$pattern"; then
    fail "$label: output does not match '$pattern': $(head -c 300 "$log")"
  else
    pass "$label: status $status, $(head -n 1 "$log" | cut -c 1-100)"
  fi
}

way_out='needs an X display; start it inside an X session, or through XScreenSaver\.'
no_display="no X display: DISPLAY is not set\. lumora /s $way_out"
no_display_hack="no X display: DISPLAY is not set\. lumora $way_out"
no_qt_display="Lumora's configuration window needs an X or Wayland display; start it inside a \
desktop session\."
run_case "--help" 0 'Usage: lumora.*' -- --help
run_case "--help names the hack options and the settings file" 0 \
  "--line-delay MS.*|$E2E_TMP/config/lumora/settings.reg" -- --help
run_case "--version" 0 '^lumora [0-9]+\.[0-9]+ $' -- --version
run_case "unknown option" 1 "^lumora: unknown option '--frobnicate'" -- --frobnicate
run_case "unknown option before a switch" 1 "^lumora: unknown option '--frobnicate'" -- \
  --frobnicate /s
# The first argument decides (the screen saver needs a display, the preview
# does not); later arguments that are no option are named once and ignored.
ignoring="^lumora: ignoring an unknown argument:"
run_case "/s 1234" 1 "$ignoring '1234' \(try lumora --help\) lumora: $no_display" -- /s 1234
run_case "/a 1234" 1 "$ignoring '1234' \(try lumora --help\) lumora: $no_display" -- /a 1234
run_case "x y" 1 "$ignoring 'y' \(try lumora --help\) lumora: $no_display" -- x y
run_case "/s extra --frobnicate --points 9" 1 \
  "^lumora: ignoring unknown arguments: 'extra' '--frobnicate' \(try lumora --help\) \
lumora: $no_display" -- /s extra --frobnicate --points 9
run_case "--root extra" 1 "$ignoring 'extra' \(try lumora --help\) lumora: $no_display_hack" -- \
  --root extra
run_case "/p 1234" 0 '' -- /p 1234
run_case "-P extra --frobnicate" 0 '' -- -P extra --frobnicate
run_case "bad number" 1 "^lumora: --points needs a number of points .* not 'many'" -- \
  --root --points many
run_case "missing number" 1 "^lumora: --line-delay needs a value" -- --line-delay
run_case "bad window id" 1 "^lumora: --window-id needs a window id" -- --window-id 0xZZ
run_case "/s without a display" 1 "$no_display" -- /s
run_case "no argument without a display" 1 "$no_display" --
run_case "/c without a display" 1 \
  "^lumora: no X display \(DISPLAY is not set\), and no Wayland display \(WAYLAND_DISPLAY is \
not set\)\. $no_qt_display" -- /c
run_case "/c without an X display, its Wayland display gone" 1 \
  "^lumora: no X display \(DISPLAY is not set\), and cannot reach the Wayland display \
'wayland-9' \($E2E_TMP/runtime/wayland-9: No such file or directory\)\. $no_qt_display" \
  WAYLAND_DISPLAY=wayland-9 -- /c
run_case "/c asking Qt for Wayland with none there" 1 \
  "^lumora: Qt is asked for the platform 'wayland', but no Wayland display" \
  QT_QPA_PLATFORM=wayland DISPLAY=:998 -- /c
run_case "--root without a display" 1 "$no_display_hack" -- --root
run_case "hack without a display" 1 "$no_display_hack" XSCREENSAVER_WINDOW=0x200001 --
run_case "/s with an empty DISPLAY" 1 "$no_display" DISPLAY= -- /s
run_case "/s on a display that does not answer" 1 \
  "cannot open the X display ':999'\. lumora /s $way_out" DISPLAY=:999 -- /s
run_case "/c -display :999" 1 "cannot open the X display ':999'" DISPLAY=:998 -- /c -display :999
run_case "-display :999 --root" 1 "cannot open the X display ':999'" -- -display :999 --root
run_case "/p without a display" 0 '' -- /p
run_case "/p with a display that does not answer" 0 '' DISPLAY=:999 -- /p

# /c runs lumora-config, beside lumora or in ../libexec/lumora/; a copy of
# lumora with neither, or beside one that cannot be run, says so.
lone=$E2E_TMP/lone/bin
mkdir -p "$lone"
cp "$LUMORA" "$lone/lumora"
built=$LUMORA
LUMORA=$lone/lumora
cannot_start='^lumora: cannot start the configuration window:'
run_case "/c with no lumora-config" 1 \
  "$cannot_start $lone/\.\./libexec/lumora/lumora-config: No such file or directory" \
  QT_QPA_PLATFORM=offscreen -- /c
touch "$lone/lumora-config"
run_case "/c beside a lumora-config that is no program" 1 \
  "$cannot_start $lone/lumora-config: Permission denied" QT_QPA_PLATFORM=offscreen -- /c
LUMORA=$built

# lumora-config runs only what lumora hands it: /c, and a full-screen run
# whose settings failed to load.
LUMORA=$(dirname "$built")/lumora-config
refused="^lumora-config: this program opens Lumora's configuration window only \(lumora /c, \
or lumora-config /c\); the screen saver is lumora /s\. \$"
run_case "lumora-config without arguments" 1 "$refused" --
run_case "lumora-config /s" 1 "$refused" -- /s
run_case "lumora-config --help" 1 "$refused" -- --help
run_case "lumora-config /p" 1 "$refused" -- /p
run_case "lumora-config handed a hack run" 1 "$refused" -- --after-failed-load --root
LUMORA=$built

finish
