#!/usr/bin/env bash
# No change is lost however a run ends, short of a kill. Each case starts
# lumora /s or lumora /c on its own virtual X server with a complete
# settings file, while another program holds the settings file's lock, and
# makes a change: the speed key - in /s (int 100 to 150), a tick of "Display
# Time" in /c (displaytime 0 to 1). Its save waits behind the lock. Then the
# run is ended from outside: SIGTERM, SIGINT, SIGHUP, or the X server killed.
#
# - The lock freed a tenth of a second after the end, within the program's
#   last wait: the change is in the file. A signal ends the run with status
#   0, a lost X server with status 1, each within two seconds.
# - The lock kept: the run ends all the same within two seconds, the file is
#   as it was, and standard error names the change it could not save.
#
#   mode  change         endings
#   /s    -              SIGTERM, SIGINT, SIGHUP, X server killed
#   /c    Display Time   SIGTERM, SIGINT, SIGHUP, X server killed
set -euo pipefail
export TEST_NAME=endings
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

settings_file=$E2E_TMP/config/lumora/settings.reg
lock_file=$settings_file.lock

# The complete settings every case starts from.
write_settings() {
  mkdir -p "$(dirname "$settings_file")"
  complete_settings >"$settings_file"
}

# window_of MODE: the program's window in WID: the full-screen one for /s,
# the designed one for /c.
window_of() {
  local i id w h
  WID=
  for ((i = 0; i < 100; i++)); do
    for id in $(xdo search --onlyvisible --name '^Lumora$' 2>/dev/null); do
      read -r WX WY w h <<<"$(window_geometry "$XVFB_DISPLAY" "$id")"
      if [[ $1 == /c || "$w $h" == "1280 800" ]]; then
        WID=$id
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# make_change MODE: the change whose save waits behind the lock.
make_change() {
  if [[ $1 == /s ]]; then
    press_key "$WID" minus
  else
    # Display Time, in the options panel at the left of the client area.
    xdo mousemove $((WX + 16 + 8)) $((WY + 192 + 8)) click 1
  fi
}

# changed_value MODE: the name and value the change saves.
changed_value() {
  if [[ $1 == /s ]]; then echo "int 150"; else echo "displaytime 1"; fi
}

# end_run ENDING: ends the run from outside.
end_run() {
  case $1 in
    SIGTERM | SIGINT | SIGHUP) kill -s "${1#SIG}" "$LUMORA_PID" ;;
    X) kill -9 "$XVFB_PID" ;;
  esac
}

# run_case MODE ENDING FREED: FREED is "freed" when the lock is freed a
# tenth of a second after the end, "kept" when it stays held.
run_case() {
  local mode=$1 ending=$2 freed=$3 how=$2
  [[ $ending == X ]] && how="the X server killed"
  local label="lumora $mode, $how, the lock $freed"
  local name=${label//[^a-zA-Z0-9]/-}
  echo "--- $label"
  write_settings
  xvfb_start 1280x800x24
  start_lumora "$name" "$mode"
  if ! window_of "$mode"; then
    fail "$label: no window within 10 s: $(tr '\n' ' ' <"$E2E_OUT/$name.log" | head -c 300)"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
    xvfb_stop
    return
  fi
  sleep 1
  hold_lock "$lock_file" 30
  make_change "$mode"
  # The save is on its way, waiting for the lock.
  sleep 0.5
  local start
  start=$(date +%s%N)
  end_run "$ending"
  if [[ $freed == freed ]]; then
    sleep 0.1
    free_lock
  fi
  local want=0
  [[ $ending == X ]] && want=1
  if wait_exit "$LUMORA_PID" 2; then
    if [[ $EXIT_STATUS == "$want" ]]; then
      pass "$label: the run ended with status $want within $(elapsed_ms "$start") ms"
    else
      fail "$label: the run ended with status $EXIT_STATUS, not $want"
    fi
  else
    fail "$label: still running two seconds after the end"
    stop_pid "$LUMORA_PID"
  fi
  LUMORA_PID=
  free_lock
  xvfb_stop
  local value_name value
  read -r value_name value <<<"$(changed_value "$mode")"
  local log=$E2E_OUT/$name.log
  if [[ $freed == freed ]]; then
    if [[ "$(stored_int "$value_name")" == "$value" ]]; then
      pass "$label: the change is in the file ($value_name = $value)"
    else
      fail "$label: the file holds $value_name = '$(stored_int "$value_name")', not $value: $(tr '\n' ' ' <"$log")"
    fi
  else
    if [[ "$(stored_int "$value_name")" != "$value" ]] &&
      grep -q "^lumora: not saved: .*$value_name = $value" "$log"; then
      pass "$label: the file is as it was, and standard error names the lost change"
    else
      fail "$label: $value_name = '$(stored_int "$value_name")'; standard error: $(tr '\n' ' ' <"$log")"
    fi
  fi
}

for mode in /s /c; do
  for ending in SIGTERM SIGINT SIGHUP X; do
    run_case "$mode" "$ending" freed
  done
  run_case "$mode" SIGTERM kept
  run_case "$mode" X kept
done

finish
