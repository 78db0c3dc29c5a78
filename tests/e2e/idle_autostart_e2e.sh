#!/usr/bin/env bash
# lumora --idle-autostart and the edges of lumora --idle, with no session:
#   - --idle-autostart MINUTES writes $XDG_CONFIG_HOME/autostart/
#     lumora-idle.desktop (or ~/.config/autostart/ when XDG_CONFIG_HOME is
#     empty or relative), whose Exec line runs this lumora with --idle
#     MINUTES, and which raspi-config's sed -i '/swayidle/d' leaves whole;
#     writing it again replaces it; --idle-autostart off removes it, and says
#     so when there is none;
#   - lumora --idle with no idle source in the session ends with status 1
#     and says what it looked for; a copy of lumora without lumora-idle
#     beside it or where an installation keeps it says so.
set -euo pipefail
export TEST_NAME=idle_autostart
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

home=$E2E_TMP/home
mkdir -p "$home"
entry=$E2E_TMP/config/autostart/lumora-idle.desktop

# autostart LOG [VAR=VALUE...] -- ARG...: lumora --idle-autostart ARG... with
# the test's HOME and settings folder; sets STATUS.
autostart() {
  local log=$E2E_OUT/$1.log
  shift
  split_run "$@"
  STATUS=0
  lumora_env HOME="$home" "${RUN_VARS[@]}" "$LUMORA" --idle-autostart "${RUN_ARGS[@]}" </dev/null \
    >"$log" 2>&1 || STATUS=$?
}

autostart write -- 0.5
if [[ $STATUS == 0 && -f $entry ]]; then
  pass "--idle-autostart 0.5 wrote $entry: $(head -n 1 "$E2E_OUT/write.log")"
else
  fail "--idle-autostart 0.5: status $STATUS, no $entry: $(cat "$E2E_OUT/write.log")"
fi
exec_line=$(grep '^Exec=' "$entry" || true)
if [[ $exec_line == "Exec=\"$LUMORA\" --idle 0.5" ]]; then
  pass "its Exec line runs this lumora: $exec_line"
else
  fail "its Exec line is '$exec_line', not the one for $LUMORA"
fi
for line in 'Type=Application' 'Name=Lumora when idle'; do
  grep -qx "$line" "$entry" || fail "the entry lacks '$line'"
done
cp "$entry" "$E2E_TMP/before"
sed -i '/swayidle/d' "$entry"
if cmp -s "$entry" "$E2E_TMP/before"; then
  pass "raspi-config's sed -i '/swayidle/d' leaves the entry whole"
else
  fail "sed -i '/swayidle/d' changed the entry: $(diff "$E2E_TMP/before" "$entry")"
fi

autostart again -- 5
if [[ $STATUS == 0 ]] && grep -qx "Exec=\"$LUMORA\" --idle 5" "$entry" &&
  (($(grep -c '^Exec=' "$entry") == 1)); then
  pass "--idle-autostart 5 replaced the entry"
else
  fail "--idle-autostart 5: status $STATUS: $(cat "$entry")"
fi

autostart off -- off
if [[ $STATUS == 0 && ! -e $entry ]] && grep -q '^Removed ' "$E2E_OUT/off.log"; then
  pass "--idle-autostart off removed it: $(head -n 1 "$E2E_OUT/off.log")"
else
  fail "--idle-autostart off: status $STATUS, entry there: $([[ -e $entry ]] && echo yes)"
fi
autostart off-again -- off
if [[ $STATUS == 0 ]] && grep -q '^There is no ' "$E2E_OUT/off-again.log"; then
  pass "--idle-autostart off with no entry says so: $(head -n 1 "$E2E_OUT/off-again.log")"
else
  fail "--idle-autostart off with no entry: status $STATUS: $(cat "$E2E_OUT/off-again.log")"
fi

# An empty XDG_CONFIG_HOME, or a relative one: under HOME.
for value in '' relative/config; do
  autostart home XDG_CONFIG_HOME="$value" -- 5
  if [[ $STATUS == 0 && -f $home/.config/autostart/lumora-idle.desktop ]]; then
    pass "XDG_CONFIG_HOME='$value': the entry is in \$HOME/.config/autostart"
  else
    fail "XDG_CONFIG_HOME='$value': status $STATUS: $(cat "$E2E_OUT/home.log")"
  fi
  rm -rf "$home/.config"
done

autostart bad -- soon
if [[ $STATUS == 1 ]] && grep -q "needs a number of minutes" "$E2E_OUT/bad.log" && [[ ! -e $entry ]]; then
  pass "--idle-autostart soon is refused: $(head -n 1 "$E2E_OUT/bad.log")"
else
  fail "--idle-autostart soon: status $STATUS: $(cat "$E2E_OUT/bad.log")"
fi

# No idle source: no session bus, no Wayland display, no X display.
status=0
lumora_env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$LUMORA" --idle 5 </dev/null \
  >"$E2E_OUT/nosource.log" 2>&1 || status=$?
if [[ $status == 1 ]] && grep -q "no idle source in this session" "$E2E_OUT/nosource.log"; then
  pass "--idle with no idle source: status 1, $(head -n 1 "$E2E_OUT/nosource.log")"
else
  fail "--idle with no idle source: status $status: $(cat "$E2E_OUT/nosource.log")"
fi

# A lumora with no lumora-idle to run.
mkdir "$E2E_TMP/alone"
cp "$LUMORA" "$E2E_TMP/alone/lumora"
status=0
lumora_env "$E2E_TMP/alone/lumora" --idle 5 </dev/null >"$E2E_OUT/alone.log" 2>&1 || status=$?
if [[ $status == 1 ]] && grep -q "cannot start the idle watch: .*lumora-idle" "$E2E_OUT/alone.log"; then
  pass "--idle with no lumora-idle: status 1, $(head -n 1 "$E2E_OUT/alone.log")"
else
  fail "--idle with no lumora-idle: status $status: $(cat "$E2E_OUT/alone.log")"
fi

finish
