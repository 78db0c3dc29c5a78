#!/usr/bin/env bash
# A screen saver always lets go, whatever state its settings are in. Each
# case below prepares a hostile settings folder around a complete settings
# file, then runs lumora /s through the same steps:
#   - at start-up, the boxes the case expects, each closed by Return: "info",
#     the store's problem, told once; "error", the failed save's box ("Failed
#     to set data for 'int'."), where the start-up's save is refused already;
#     then the full-screen window draws;
#   - the speed key +, whose save changes the file and so meets the hostile
#     store: the failed save's box wherever the store refuses it, as for
#     every save of the user's;
#   - a click, which saves once more and ends the run with status 0 within
#     two seconds (the held lock within four: at the end the store waits its
#     two seconds once more for the lock);
#   - standard error holds the case's lines (each refused save prints its
#     cause; the rest is said once), and the settings file is byte for byte
#     what it was.
#
#   case                   start-up boxes  boxes after +  says
#   full disk              -               error          No space left on device
#   read-only file         -               error          Permission denied
#   read-only folder       -               error          Permission denied
#   FIFO lock              info            error          the lock is a FIFO
#   link lock              info            error          the lock is a symbolic link
#   held lock              -               -              locked by another program
#   link to /dev/null      info error      error          a character device
#   file over the bound    info error      error          too large (over 1 MiB)
#   a file as the folder   info error      error          cannot be read (Not a directory)
#   no HOME, as nobody     error           error          Permission denied
#
# A save that leaves the file as it is touches nothing, so a complete file
# starts without a word even on a full disk, or with a lock that is no file;
# only the change brings the refusal. A file that is not read (a device, too
# large, or where the settings folder should be) makes every save a change,
# so the start-up's save is refused at once. Without HOME, nobody's settings
# go to a home that does not exist: there every save changes something and
# is refused, from the start-up on, and no file is made. The full disk needs
# root (a 64 KiB tmpfs, mounted in a mount namespace of the test's own), and
# so does the run as nobody; without root those cases are skipped, saying
# so. The read-only cases run the program as nobody when the test runs as
# root, since root may write anything.
#
# A second table ends each run as a user would, from a state that used to
# hold the screen; the run must end within a second of the ending action,
# and the settings file must be as the case says:
#
#   case                                    ends by   the file afterwards
#   num dword:ffffffff (failed every tick)  Escape    as it was
#   num dword:fffffffe (its box left open)  a click   as it was
#   full disk, + refused, another writer    a click   this run's int, the other's total
#   held lock, + then Escape at once        Escape    as it was (the loss said)
#   2,000 queued speed keys, then Escape    Escape    the last delay
#
# A third runs a store whose load fails, which lumora hands over to
# lumora-config: under each QT_QPA_PLATFORM a user may have set (wayland on
# this X display, offscreen, a misspelt name) the window shows, a click ends
# it, and the bad value is replaced (with a read-only store, the click still
# ends it at once, the reason on standard error); lumora /c with the
# misspelt name ends with status 1 and a reason; and when the configuration
# program shows no window at all, lumora ends it and shows the message
# itself.
# shellcheck disable=SC2317  # the cases' set-ups are called by run_case
set -euo pipefail
export TEST_NAME=hostile_store
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# What the case now running sets up and expects. Its set-up prepares $dir
# (the settings folder) holding $file, and sets:
#   START_BOXES, PLUS_BOXES  the boxes at start-up and after +, in order, by
#                            their icons: info or error (see box_kind)
#   KEPT, KEPT_WHAT          what must stay byte for byte, and its name
#                            (default $file, the settings file)
#   SAYS                     lines standard error must hold, exactly
#   END_WITHIN               seconds from the click to the end (default 2)
#   CASE_UNSET               env options that unset variables for the run
# It returns 77 when it cannot be set up here, having set SKIP_WHY.
CASE_DIR=
CASE_USER=()
CASE_PROGRAM=
MOUNTED=
START_BOXES=
PLUS_BOXES=
KEPT=
KEPT_WHAT=
SAYS=()
END_WITHIN=2
CASE_UNSET=()
SKIP_WHY=

case_cleanup() {
  free_lock
  if [[ -n $MOUNTED ]]; then
    umount "$MOUNTED" 2>/dev/null || true
    MOUNTED=
  fi
  if [[ -n $CASE_DIR ]]; then chmod -R u+w "$CASE_DIR" 2>/dev/null || true; fi
}

# as_nobody: the case runs the program as nobody when the test is root (a
# copy of it, when nobody cannot reach the build).
as_nobody() {
  if [[ $(id -u) == 0 ]]; then
    chown -R 65534:65534 "$CASE_DIR"
    CASE_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    lumora_as 65534 || return 1
    CASE_PROGRAM=$LUMORA_AS
  fi
}

# cannot_save CAUSE: the line every refused save prints.
cannot_save() {
  echo "lumora: cannot save settings to $file: $1"
}

# ---- the cases ----

full_disk() {
  SKIP_WHY="it needs root (a file system mounted for the test)"
  [[ $(id -u) == 0 ]] || return 77
  mount -t tmpfs -o size=64k tmpfs "$dir" || return 77
  MOUNTED=$dir
  complete_settings >"$file"
  # To the last block: dd stops when the file system is full.
  dd if=/dev/zero of="$dir/filler" bs=4k count=64 2>/dev/null || true
  PLUS_BOXES=error
  SAYS=("$(cannot_save 'No space left on device')")
}
read_only_file() {
  complete_settings >"$file"
  chmod 0444 "$file"
  as_nobody || return 1
  PLUS_BOXES=error
  SAYS=("$(cannot_save 'Permission denied')")
}
read_only_folder() {
  complete_settings >"$file"
  chmod 0555 "$dir"
  as_nobody || return 1
  PLUS_BOXES=error
  SAYS=("$(cannot_save 'Permission denied')")
}
fifo_lock() {
  complete_settings >"$file"
  mkfifo "$file.lock"
  START_BOXES=info
  PLUS_BOXES=error
  SAYS=("lumora: The lock file $file.lock is not a regular file but a FIFO: the settings are not saved."
    "$(cannot_save 'the lock file is not a regular file but a FIFO')")
}
link_lock() {
  complete_settings >"$file"
  ln -s "$CASE_DIR/elsewhere.lock" "$file.lock"
  START_BOXES=info
  PLUS_BOXES=error
  SAYS=("lumora: The lock file $file.lock is not a regular file but a symbolic link: the settings are not saved."
    "$(cannot_save 'the lock file is not a regular file but a symbolic link')")
}
held_lock() {
  complete_settings >"$file"
  hold_lock "$file.lock" 25
  SAYS=("lumora: $file.lock is locked by another program: the settings are saved once it is free"
    "$(cannot_save "$file.lock stayed locked by another program")")
  END_WITHIN=4
}
link_to_dev_null() {
  ln -s /dev/null "$file"
  START_BOXES="info error"
  PLUS_BOXES=error
  SAYS=("lumora: The settings file $file is not a regular file but a character device: it is not read and not changed."
    "$(cannot_save 'not a regular file but a character device')")
}
over_the_bound() {
  complete_settings >"$file"
  head -c $((1024 * 1024)) /dev/zero | tr '\0' ';' >>"$file"
  START_BOXES="info error"
  PLUS_BOXES=error
  SAYS=("lumora: The settings file $file is too large (over 1 MiB): it is not read and not changed."
    "$(cannot_save 'it is too large (over 1 MiB)')")
}
# A plain file where the settings folder should be: the settings file cannot
# be read, and every save is refused for it from the start-up's on.
file_as_the_folder() {
  rmdir "$dir"
  printf 'not a folder\n' >"$dir"
  KEPT=$dir
  KEPT_WHAT="the file in the folder's place"
  START_BOXES="info error"
  PLUS_BOXES=error
  SAYS=("lumora: The settings file $file cannot be read (Not a directory): it is not changed."
    "$(cannot_save 'it cannot be read (Not a directory)')")
}
no_home() {
  SKIP_WHY="it needs root (a run as nobody, whose home does not exist)"
  [[ $(id -u) == 0 ]] || return 77
  file=$(getent passwd 65534 | cut -d: -f6)/.config/lumora/settings.reg
  [[ $file == /* && ! -e ${file%/.config/*} ]] || return 77
  as_nobody || return 1
  CASE_UNSET=(-u HOME -u XDG_CONFIG_HOME)
  START_BOXES=error
  PLUS_BOXES=error
  SAYS=("$(cannot_save 'Permission denied')")
}

# ---- one run ----

# box_kind SHOT BOX: the kind of the box window BOX in screenshot SHOT.png,
# by its icon: "error" (a red disc: an error, such as a failed save), "info"
# (a blue disc: a notice, such as the store's problem), else "unknown".
box_kind() {
  local x y w h colours
  read -r x y w h <<<"$(window_geometry "$XVFB_DISPLAY" "$2")"
  colours=$(convert "$E2E_OUT/$1.png" -crop "${w}x$h+$x+$y" +repage -unique-colors txt:- |
    tr 'A-F' 'a-f')
  if grep -q '#c81e1e' <<<"$colours"; then
    echo error
  elif grep -q '#1e5ac8' <<<"$colours"; then
    echo info
  else
    echo unknown
  fi
}

# close_shown_box SHOT: when a box titled Quillaris shows, counts it into
# BOXES and its kind into BOX_KINDS, keeps a screenshot SHOT-N.png of it and
# closes it with Return; returns 1 when none shows.
close_shown_box() {
  local box
  box=$(xdo search --onlyvisible --name '^Quillaris$' 2>/dev/null | head -n 1) || true
  [[ -n $box ]] || return 1
  BOXES=$((BOXES + 1))
  sleep 0.3
  shoot "$1-$BOXES"
  BOX_KINDS+=${BOX_KINDS:+ }$(box_kind "$1-$BOXES" "$box")
  press_key "$box" Return
  sleep 0.3
}

# dismiss_boxes NAME SECONDS: closes with Return every box titled Quillaris
# that shows within SECONDS (each closed one starts the wait afresh, and a
# screenshot NAME-N.png keeps it); sets BOXES to their number and BOX_KINDS
# to their kinds.
dismiss_boxes() {
  local name=$1 limit=$2 i
  BOXES=0
  BOX_KINDS=
  for ((i = 0; i < limit * 10; i++)); do
    if close_shown_box "$name"; then
      i=0
      continue
    fi
    sleep 0.1
  done
}

# full_screen_window: the program's window as large as the screen, within
# 10 s, in WID; boxes that show meanwhile are counted into BOXES (their kinds
# into BOX_KINDS) and closed.
full_screen_window() {
  local name=$1 i id w h
  WID=
  BOXES=0
  BOX_KINDS=
  for ((i = 0; i < 100; i++)); do
    close_shown_box "$name-start" && continue
    for id in $(xdo search --onlyvisible --name '^Lumora$' 2>/dev/null); do
      read -r _ _ w h <<<"$(window_geometry "$XVFB_DISPLAY" "$id")"
      if [[ "$w $h" == "1280 800" ]]; then
        WID=$id
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# log_lines: how many lines the program has printed so far.
log_lines() {
  wc -l <"$log"
}

# run_case LABEL SETUP
run_case() {
  local label=$1 setup=$2 name=${1//[^a-zA-Z0-9]/-}
  echo "--- $label"
  CASE_DIR=$E2E_TMP/$name
  CASE_USER=() CASE_PROGRAM=''
  START_BOXES='' PLUS_BOXES='' KEPT='' KEPT_WHAT='' SAYS=() END_WITHIN=2 CASE_UNSET=() SKIP_WHY=''
  mkdir -p "$CASE_DIR/config/lumora" "$CASE_DIR/home"
  chmod 0755 "$E2E_TMP" "$CASE_DIR" "$CASE_DIR/config" "$CASE_DIR/config/lumora" "$CASE_DIR/home"
  local dir=$CASE_DIR/config/lumora
  local file=$dir/settings.reg status=0
  "$setup" || status=$?
  if [[ $status == 77 ]]; then
    echo "skipped: $label: $SKIP_WHY"
    case_cleanup
    return
  elif [[ $status != 0 ]]; then
    fail "$label: the set-up failed ($status)"
    case_cleanup
    return
  fi
  # What the file is (or that there is none), to compare with afterwards.
  local kept=${KEPT:-$file} kept_what=${KEPT_WHAT:-the settings file}
  local before=$CASE_DIR/before link_before
  link_before=$(readlink "$kept" || true)
  cp --dereference "$kept" "$before" 2>/dev/null || rm -f "$before"
  local log=$E2E_OUT/$name.log
  (exec "${CASE_USER[@]}" "${LUMORA_ENV[@]}" DISPLAY="$XVFB_DISPLAY" \
    XDG_CONFIG_HOME="$CASE_DIR/config" HOME="$CASE_DIR/home" \
    XDG_RUNTIME_DIR="$CASE_DIR/home" env "${CASE_UNSET[@]}" "${CASE_PROGRAM:-$LUMORA}" /s) \
    </dev/null >"$log" 2>&1 &
  LUMORA_PID=$!

  if ! full_screen_window "$name"; then
    fail "$label: no full-screen window within 10 s: $(tr '\n' ' ' <"$log" | head -c 300)"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
    case_cleanup
    return
  fi
  if [[ $BOX_KINDS == "$START_BOXES" ]]; then
    pass "$label: at start-up, box(es) as expected: ${BOX_KINDS:-none}"
  else
    fail "$label: at start-up, box(es): ${BOX_KINDS:-none}, not ${START_BOXES:-none}"
  fi
  sleep 1.5
  shoot "$name-run"
  if [[ "$(convert "$E2E_OUT/$name-run.png" -format '%k' info:)" -gt 1 ]]; then
    pass "$label: the run covers the screen and draws"
  else
    fail "$label: the screen is one colour"
  fi

  # The speed key's save: it prints a line (a refusal, or the lock put off)
  # within the lock's wait; a box, if any, follows at once.
  local lines i
  lines=$(log_lines)
  press_key "$WID" plus
  for ((i = 0; i < 40; i++)); do
    (($(log_lines) > lines)) && break
    sleep 0.1
  done
  dismiss_boxes "$name-plus" 1
  if [[ $BOX_KINDS == "$PLUS_BOXES" ]]; then
    pass "$label: after +, box(es) as expected: ${BOX_KINDS:-none}"
  else
    fail "$label: after +, box(es): ${BOX_KINDS:-none}, not ${PLUS_BOXES:-none}"
  fi

  local start
  start=$(date +%s%N)
  xdo mousemove 600 400 click 1
  expect_exit "$END_WITHIN" "$label, a click"
  echo "    ended $(elapsed_ms "$start") ms after the click"
  stop_pid "$LUMORA_PID"
  LUMORA_PID=

  # Every refused save prints its line; anything else is said once.
  local line count missing=0
  for line in "${SAYS[@]}"; do
    count=$(grep -Fxc -- "$line" "$log" || true)
    if ((count == 0)); then
      fail "$label: standard error lacks: $line"
      missing=1
    elif ((count > 1)) && [[ $line != "lumora: cannot save settings to "* ]]; then
      fail "$label: standard error says $count times: $line"
      missing=1
    fi
  done
  if ((missing)); then
    echo "    standard error was:"
    sed 's/^/      /' "$log"
  else
    pass "$label: it says why: ${SAYS[0]}"
  fi
  if [[ ! -e $before ]]; then
    if [[ -e $kept ]]; then
      fail "$label: a settings file was made"
    else
      pass "$label: no settings file was made"
    fi
  elif cmp -s "$before" "$kept" && [[ "$(readlink "$kept" || true)" == "$link_before" ]]; then
    pass "$label: $kept_what is as it was"
  else
    fail "$label: $kept_what changed"
  fi
  case_cleanup
}

# The full disk mounts a file system: in a mount namespace of its own, so
# that nothing outlives the test. Re-entered as root only.
if [[ $(id -u) == 0 && -z ${LUMORA_E2E_NAMESPACE:-} ]] && command -v unshare >/dev/null &&
  unshare --mount --propagation private true 2>/dev/null; then
  trap - EXIT
  e2e_cleanup
  exec env LUMORA_E2E_NAMESPACE=1 unshare --mount --propagation private bash "$0" "$@"
fi

# ---- the ending cases ----

# settings_with NAME VALUE: the complete settings with one line replaced.
settings_with() {
  complete_settings | sed "s/^\"$1\"=.*\r\$/\"$1\"=$2\r/"
}

# stored_in FILE NAME: the dword NAME holds in FILE, in decimal.
stored_in() {
  local hex
  hex=$(tr -d '\r' <"$1" | sed -n "s/^\"$2\"=dword:\([0-9a-fA-F]\{8\}\)\$/\1/p")
  [[ -n $hex ]] && echo $((16#$hex))
  return 0
}

# expect_stored LABEL NAME VALUE WHY: the settings file holds VALUE in NAME.
expect_stored() {
  local got
  got=$(stored_in "$file" "$2")
  if [[ $got == "$3" ]]; then
    pass "$1: the file holds $2 = $3 ($4)"
  else
    fail "$1: the file holds $2 = '$got', not $3 ($4)"
  fi
}

# start_end_case LABEL: a fresh settings folder for the case in $dir, with
# $file in it; sets name, log.
start_end_case() {
  echo "--- $1"
  name=${1//[^a-zA-Z0-9]/-}
  CASE_DIR=$E2E_TMP/$name
  CASE_USER=() CASE_PROGRAM=''
  mkdir -p "$CASE_DIR/config/lumora" "$CASE_DIR/home"
  chmod 0755 "$E2E_TMP" "$CASE_DIR" "$CASE_DIR/config" "$CASE_DIR/config/lumora" "$CASE_DIR/home"
  dir=$CASE_DIR/config/lumora
  file=$dir/settings.reg
  log=$E2E_OUT/$name.log
}

# run_lumora [VAR=VALUE...] [ARG...]: the program on the case's settings, in
# LUMORA_PID (plain /s when no argument is given).
run_lumora() {
  local vars=()
  while [[ $# -gt 0 && $1 == [A-Z_]*=* ]]; do
    vars+=("$1")
    shift
  done
  [[ $# -gt 0 ]] || set -- /s
  (exec "${CASE_USER[@]}" "${LUMORA_ENV[@]}" DISPLAY="$XVFB_DISPLAY" \
    XDG_CONFIG_HOME="$CASE_DIR/config" HOME="$CASE_DIR/home" XDG_RUNTIME_DIR="$CASE_DIR/home" \
    "${vars[@]}" "${RUN_PROGRAM:-${CASE_PROGRAM:-$LUMORA}}" "$@") </dev/null >"$log" 2>&1 &
  LUMORA_PID=$!
}

# case_window LABEL: the case's full-screen window in WID (boxes before it
# counted into BOXES and closed); when none shows, records the failure,
# stops the program and returns 1.
case_window() {
  full_screen_window "$name" && return 0
  fail "$1: no full-screen window within 10 s"
  stop_pid "$LUMORA_PID"
  LUMORA_PID=
  return 1
}

# end_within LABEL SECONDS: the program ends with status 0 within SECONDS of
# now, the moment of the action that ends it; says how long it took.
end_within() {
  local start
  start=$(date +%s%N)
  expect_exit "$2" "$1"
  echo "    ended $(elapsed_ms "$start") ms after it"
  stop_pid "$LUMORA_PID"
  LUMORA_PID=
}

# file_as_before LABEL BEFORE: the settings file is byte for byte BEFORE.
file_as_before() {
  if cmp -s "$2" "$file"; then
    pass "$1: the settings file is as it was"
  else
    fail "$1: the settings file changed: $(diff <(tr -d '\r' <"$2") <(tr -d '\r' <"$file") | head -5)"
  fi
}

# A start count stored below 1, from a hand-edited or imported file (the
# command line refuses it): the count reaches 0 once, which fails one tick.
# One box. Ended by Escape: the box is closed first, no other follows, and
# Escape ends the run. Ended by a click: the click comes while the box is
# open, on the drawing beside it, and ends the run all the same.
failing_count() {
  local label="num dword:$1, ended by $2" by=$2
  start_end_case "$label"
  settings_with num "dword:$1" >"$file"
  cp "$file" "$CASE_DIR/before"
  run_lumora
  case_window "$label" || return 0
  local seen=$BOXES box
  if box=$(find_window "$XVFB_DISPLAY" Quillaris 5); then
    seen=$((seen + 1))
    shoot "$name-box"
  fi
  if [[ $by == Escape ]]; then
    # The box of the failing tick, then no other for two seconds.
    [[ -n $box ]] && press_key "$box" Escape
    sleep 2
    dismiss_boxes "$name-more" 1
    if [[ $seen == 1 && $BOXES == 0 ]]; then
      pass "$label: one box, and no other after it"
    else
      fail "$label: $seen box(es), then $BOXES more"
    fi
    press_key "$WID" Escape
  else
    sleep 1
    if [[ $seen == 1 ]] && find_window "$XVFB_DISPLAY" Quillaris 1 >/dev/null; then
      pass "$label: one box, open when the click comes"
    else
      fail "$label: $seen box(es), none open for the click"
    fi
    # Far from the box, which is in the middle of the screen.
    xdo mousemove 100 100 click 1
  fi
  end_within "$label, $by" 1
  file_as_before "$label" "$CASE_DIR/before"
}

# A full disk refuses the speed key's save; then space is freed and another
# program changes a setting this run never changed; the close writes this
# run's change and keeps the other's.
full_disk_then_another_writer() {
  local label="full disk, + refused, then another writer"
  start_end_case "$label"
  if [[ $(id -u) != 0 ]] || ! mount -t tmpfs -o size=64k tmpfs "$dir"; then
    echo "skipped: $label: it needs root (a file system mounted for the test)"
    return
  fi
  MOUNTED=$dir
  complete_settings >"$file"
  dd if=/dev/zero of="$dir/filler" bs=4k count=64 2>/dev/null || true
  run_lumora
  if ! case_window "$label"; then
    case_cleanup
    return
  fi
  local i
  press_key "$WID" plus
  for ((i = 0; i < 40; i++)); do
    grep -q 'No space left on device' "$log" && break
    sleep 0.1
  done
  dismiss_boxes "$name-plus" 1
  if [[ $BOXES == 1 ]]; then
    pass "$label: the refused save shows its box"
  else
    fail "$label: $BOXES box(es) after +, not 1"
  fi
  rm -f "$dir/filler"
  # The other program's save: its own change of total (128 to 80), in place
  # at once.
  settings_with total dword:00000050 >"$dir/other"
  mv "$dir/other" "$file"
  xdo mousemove 600 400 click 1
  end_within "$label, a click" 1
  expect_stored "$label" int 67 "this run's delay"
  expect_stored "$label" total 80 "the other writer's end count"
  case_cleanup
}

# The lock is held by another program; + saves, Escape follows at once: the
# run ends without waiting for the lock, and says that the save is lost.
held_lock_then_escape() {
  local label="held lock, + then Escape"
  start_end_case "$label"
  complete_settings >"$file"
  cp "$file" "$CASE_DIR/before"
  hold_lock "$file.lock" 25
  run_lumora
  if ! case_window "$label"; then
    case_cleanup
    return
  fi
  press_key "$WID" plus
  xdo key Escape
  end_within "$label, Escape" 1
  file_as_before "$label" "$CASE_DIR/before"
  if grep -Fxq "$(cannot_save "$file.lock stayed locked by another program")" "$log"; then
    pass "$label: standard error says the save is lost"
  else
    fail "$label: standard error does not say so: $(tr '\n' ' ' <"$log")"
  fi
  case_cleanup
}

# 2,000 speed keys sent at once, then Escape: they drain without waiting for
# the disk, the run ends within a second of the Escape, and the file holds
# the last delay (from 100 ms, - + a thousand times less one, then - -: 225).
queued_keys_then_escape() {
  local label="2,000 queued speed keys, then Escape"
  start_end_case "$label"
  complete_settings >"$file"
  run_lumora
  case_window "$label" || return 0
  local keys=() i
  for ((i = 0; i < 999; i++)); do keys+=(minus plus); done
  keys+=(minus minus)
  xdo windowfocus --sync "$WID" >/dev/null 2>&1 || true
  xdo key --delay 0 "${keys[@]}"
  xdo key Escape
  end_within "$label, Escape" 1
  expect_stored "$label" int 225 "the last delay"
}

# ---- the hand-over after a failed load ----

# The store every hand-over case starts from: num stored as text.
failed_load_settings() {
  settings_with num '"text"'
}

# handed_over_window LABEL: the message of the failed load shows, Return
# closes it, and the window shows after it; its place and size in WINDOW_X,
# WINDOW_Y, WINDOW_W, WINDOW_H. When they do not, records the failure, stops
# the program and returns 1.
handed_over_window() {
  local box window
  if ! box=$(find_window "$XVFB_DISPLAY" Quillaris 15); then
    fail "$1: no message box within 15 s: $(tr '\n' ' ' <"$log")"
  elif ! press_key "$box" Return || ! window=$(find_window "$XVFB_DISPLAY" Lumora 10); then
    fail "$1: no window after the message"
  else
    pass "$1: the message shows, then the window"
    read -r WINDOW_X WINDOW_Y WINDOW_W WINDOW_H <<<"$(window_geometry "$XVFB_DISPLAY" "$window")"
    return 0
  fi
  stop_pid "$LUMORA_PID"
  LUMORA_PID=
  return 1
}

# click_drawing_area: a click on the drawing area of the window as designed.
click_drawing_area() {
  sleep 0.5
  xdo mousemove $((WINDOW_X + 400)) $((WINDOW_Y + 120)) click 1
}

# A run whose load fails, with QT_QPA_PLATFORM=$1: lumora-config shows the
# message and the window on this display; a click on the drawing area ends
# the run and replaces the bad value.
handed_over() {
  local label="a failed load handed over, QT_QPA_PLATFORM=$1"
  start_end_case "$label"
  failed_load_settings >"$file"
  run_lumora QT_QPA_PLATFORM="$1"
  handed_over_window "$label" || return 0
  if [[ "$WINDOW_W $WINDOW_H" == "542 309" ]]; then
    pass "$label: the window shows as designed"
  else
    fail "$label: the window is ${WINDOW_W}x$WINDOW_H"
  fi
  click_drawing_area
  end_within "$label, a click on the drawing area" 5
  expect_stored "$label" num 7 "the close replaced the bad value"
}

# The same with a store that refuses the close's save (read-only, the run
# as nobody): the click still ends the run at once, the reason on standard
# error, no box.
handed_over_read_only() {
  local label="a failed load handed over, a read-only store"
  start_end_case "$label"
  if [[ $(id -u) != 0 ]]; then
    echo "skipped: $label: it needs root (a run as nobody)"
    return
  fi
  failed_load_settings >"$file"
  chmod 0444 "$file"
  cp "$file" "$CASE_DIR/before"
  if ! as_nobody; then
    fail "$label: no program nobody can run"
    return 0
  fi
  run_lumora
  handed_over_window "$label" || return 0
  click_drawing_area
  end_within "$label, a click on the drawing area" 1
  if find_window "$XVFB_DISPLAY" Quillaris 1 >/dev/null; then
    fail "$label: a box showed at the close"
  else
    pass "$label: no box at the close"
  fi
  file_as_before "$label" "$CASE_DIR/before"
  if grep -Fxq "$(cannot_save 'Permission denied')" "$log"; then
    pass "$label: standard error says why"
  else
    fail "$label: standard error does not say why: $(tr '\n' ' ' <"$log")"
  fi
}

# lumora /c with a platform Qt has no plugin of: status 1 and a reason, not
# Qt's abort.
misspelt_platform_configuration() {
  local label="lumora /c, QT_QPA_PLATFORM=xbc"
  start_end_case "$label"
  run_lumora QT_QPA_PLATFORM=xbc /c
  if wait_exit "$LUMORA_PID" 10; then
    LUMORA_PID=
    if [[ $EXIT_STATUS == 1 ]] && grep -q "no Qt platform plugin named 'xbc'" "$log"; then
      pass "$label: status 1, $(head -n 1 "$log")"
    else
      fail "$label: status $EXIT_STATUS: $(tr '\n' ' ' <"$log")"
    fi
  else
    fail "$label: still running after 10 s"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
  fi
}

# A configuration program that shows no window (here one that only sleeps):
# after a few seconds lumora ends it and shows the message itself, then its
# own window as designed (the load stopped before the full-screen layout).
silent_configuration_program() {
  local label="a configuration program that shows no window"
  start_end_case "$label"
  mkdir -p "$CASE_DIR/bin"
  cp "$LUMORA" "$CASE_DIR/bin/lumora"
  printf '#!/bin/sh\necho $$ >%s/silent.pid\nexec sleep 60\n' "$CASE_DIR" >"$CASE_DIR/bin/lumora-config"
  chmod +x "$CASE_DIR/bin/lumora-config"
  failed_load_settings >"$file"
  RUN_PROGRAM=$CASE_DIR/bin/lumora run_lumora
  local box
  if box=$(find_window "$XVFB_DISPLAY" Quillaris 20); then
    pass "$label: lumora shows the message itself"
    press_key "$box" Return
  else
    fail "$label: no message box within 20 s: $(tr '\n' ' ' <"$log")"
  fi
  if [[ ! -s $CASE_DIR/silent.pid ]]; then
    fail "$label: the configuration program did not start"
  elif kill -0 "$(cat "$CASE_DIR/silent.pid")" 2>/dev/null; then
    fail "$label: the configuration program still runs"
  else
    pass "$label: the configuration program was ended"
  fi
  local window
  if window=$(find_window "$XVFB_DISPLAY" Lumora 10); then
    pass "$label: the run goes on in lumora's own window"
    read -r WINDOW_X WINDOW_Y _ _ <<<"$(window_geometry "$XVFB_DISPLAY" "$window")"
    click_drawing_area
    end_within "$label, a click on the drawing area" 2
  else
    fail "$label: no window of lumora's own"
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
  fi
}

xvfb_start 1280x800x24
run_case "full disk" full_disk
run_case "read-only file" read_only_file
run_case "read-only folder" read_only_folder
run_case "FIFO lock" fifo_lock
run_case "link lock" link_lock
run_case "held lock" held_lock
run_case "link to /dev/null" link_to_dev_null
run_case "file over the bound" over_the_bound
run_case "a file as the settings folder" file_as_the_folder
run_case "no HOME, as nobody" no_home

failing_count ffffffff Escape
failing_count fffffffe click
full_disk_then_another_writer
held_lock_then_escape
queued_keys_then_escape

handed_over wayland
handed_over offscreen
handed_over xbc
handed_over_read_only
misspelt_platform_configuration
silent_configuration_program

finish
