#!/usr/bin/env bash
# Installs what is missing of the run set of scripts/install-deps.sh, builds
# the programs (scripts/build.sh --programs: no tests, no benchmarks), and runs
# Lumora.
#
#   scripts/run.sh              full-screen screen saver (lumora /s)
#   scripts/run.sh -c|--config  the configuration window (lumora /c)
#   scripts/run.sh --virtual    run on a virtual X server even with a display
#   scripts/run.sh --dry-run    say what would be installed and built, and
#                               print the commands instead of running them
#
# With a display (DISPLAY or WAYLAND_DISPLAY set) the program runs there until
# it is closed (Escape, or a mouse click in the full-screen run). Without one
# it runs on a virtual X server at 1920x1080 for about ten seconds, saves a
# screenshot of the screen as a PNG and prints its path.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}

mode=/s
virtual=false
dry_run=false
for arg in "$@"; do
  case "$arg" in
    -c | --config) mode=/c ;;
    --virtual) virtual=true ;;
    --dry-run) dry_run=true ;;
    -h | --help)
      sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "run.sh: unknown option '$arg' (try --help)" >&2
      exit 2
      ;;
  esac
done

if $dry_run; then
  bash "$root/scripts/install-deps.sh" --dry-run run
  echo "run.sh: would run: bash $root/scripts/build.sh --programs"
  exit 0
fi
bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build.sh" --programs
lumora=$build_dir/lumora

if [[ $virtual == false && (-n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}") ]]; then
  exec "$lumora" "$mode"
fi

# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"

out_dir=$root/out
mkdir -p "$out_dir"
shot=$out_dir/lumora-$(date +%Y%m%d-%H%M%S).png
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
lumora_pid=

cleanup() {
  stop_pid "$lumora_pid"
  xvfb_stop
  rm -rf "$runtime_dir"
}
trap cleanup EXIT

xvfb_start 1920x1080x24
echo "run.sh: virtual X server on $XVFB_DISPLAY; running 'lumora $mode' for ten seconds"
DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$runtime_dir "$lumora" "$mode" </dev/null &
lumora_pid=$!

sleep 10
if ! kill -0 "$lumora_pid" 2>/dev/null; then
  status=0
  wait "$lumora_pid" || status=$?
  lumora_pid=
  echo "run.sh: lumora ended early with status $status" >&2
  exit 1
fi
screenshot "$XVFB_DISPLAY" "$shot"

# Leave the way a user would: Escape, with the program's window focused, ends
# it at once.
if wid=$(find_window "$XVFB_DISPLAY" Lumora 1); then
  DISPLAY=$XVFB_DISPLAY xdotool windowfocus --sync "$wid" </dev/null || true
fi
DISPLAY=$XVFB_DISPLAY xdotool key Escape </dev/null || true
if wait_exit "$lumora_pid" 5; then
  lumora_pid=
  echo "run.sh: lumora ended with status $EXIT_STATUS"
fi

echo "Screenshot: $shot"
