#!/usr/bin/env bash
# lumora --add-to-xscreensaver with a private HOME, no display needed:
# - no ~/.xscreensaver: one is made from XScreenSaver's real app-defaults
#   file, its list holding every stock entry in order and then Lumora;
# - a file in XScreenSaver's own format: it gains exactly Lumora's line after
#   the last entry, keeps its permissions, and the old bytes go to
#   ~/.xscreensaver.bak; through a symbolic link, the link stays;
# - a second run changes nothing and makes no backup;
# - the printed help names the entry's place for xscreensaver-command -select;
# - a file that cannot be written or read ends with status 1 and a message,
#   leaving everything as it was.
set -euo pipefail
export TEST_NAME=add_to_xscreensaver
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

app_defaults=/etc/X11/app-defaults/XScreenSaver

# add HOME: runs the command with that home; sets STATUS and OUTPUT.
add() {
  STATUS=0
  OUTPUT=$(lumora_env HOME="$1" timeout 10 "$LUMORA" --add-to-xscreensaver </dev/null 2>&1) ||
    STATUS=$?
  printf '%s\n' "$OUTPUT" >>"$E2E_OUT/output.log"
}

# list_lines FILE: the entry lines of the file's programs list, each without
# its continuation backslash.
list_lines() {
  awk '/^\*?programs:/ {on = 1; next}
       on { more = sub(/\\$/, ""); if ($0 ~ /\\n/) print; if (!more) exit }' "$1"
}

# check_select FILE: the printed place is the place of Lumora's line.
check_select() {
  local place
  place=$(list_lines "$1" | grep -n 'lumora --root' | cut -d: -f1)
  if grep -q "xscreensaver-command -select $place\$" <<<"$OUTPUT"; then
    pass "the help names xscreensaver-command -select $place, Lumora's place"
  else
    fail "the help does not name -select $place: $OUTPUT"
  fi
}

# --- No file: made from the system's defaults.
home=$E2E_TMP/fresh
mkdir -p "$home"
if [[ -r $app_defaults ]]; then
  add "$home"
  if [[ $STATUS == 0 && -f $home/.xscreensaver ]]; then
    pass "no file: status 0, ~/.xscreensaver made"
    stock=$(list_lines "$app_defaults")
    made=$(list_lines "$home/.xscreensaver")
    if [[ $made == "$stock"$'\n\t\t\t\tlumora --root\t\t\t\t    \\n' ]]; then
      pass "its list is the $(wc -l <<<"$stock") stock entries in order, then Lumora"
    else
      fail "its list is not the stock one plus Lumora: $(diff <(echo "$stock") <(echo "$made") | head -5)"
    fi
    if grep -q "^Made $home/.xscreensaver from XScreenSaver's defaults" <<<"$OUTPUT" &&
      grep -q 'Only One Screen Saver' <<<"$OUTPUT"; then
      pass "it says what it made and how to choose Lumora"
    else
      fail "the output does not say what it made and how to choose: $OUTPUT"
    fi
    check_select "$home/.xscreensaver"
    cp "$home/.xscreensaver" "$E2E_TMP/made"
    add "$home"
    if [[ $STATUS == 0 ]] && cmp -s "$home/.xscreensaver" "$E2E_TMP/made" &&
      [[ ! -e $home/.xscreensaver.bak ]] && grep -q 'already' <<<"$OUTPUT"; then
      pass "a second run changes nothing and makes no backup"
    else
      fail "a second run: status $STATUS, $(ls -A "$home"): $OUTPUT"
    fi
  else
    fail "no file: status $STATUS, $(ls -A "$home"): $OUTPUT"
  fi
else
  echo "skip: no $app_defaults (the xscreensaver package is not installed)"
fi

# --- A file in XScreenSaver's own format, behind a symbolic link.
home=$E2E_TMP/own
mkdir -p "$home/dotfiles"
own=$home/dotfiles/xscreensaver
{
  printf '# XScreenSaver Preferences File\n\ntimeout:\t0:11:00\nmode:\t\tone\nselected:\t1\n\n'
  printf 'programs:\t\t\t\t\t\t\t\t      \\\n'
  printf '\t\t\t\tmaze --root\t\t\t\t    \\n\\\n'
  printf -- '- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n'
  printf -- '-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n'
  printf '\n\npointerHysteresis:  10\n'
} >"$own"
chmod 600 "$own"
cp "$own" "$E2E_TMP/original"
ln -s dotfiles/xscreensaver "$home/.xscreensaver"
add "$home"
expected=$E2E_TMP/expected
{
  head -n 10 "$E2E_TMP/original"
  printf '\t\t\t\tlumora --root\t\t\t\t    \\n\\\n'
  tail -n +11 "$E2E_TMP/original"
} >"$expected"
if [[ $STATUS == 0 ]] && cmp -s "$own" "$expected"; then
  pass "own format: status 0, the file gained Lumora's line after the last entry and nothing else"
else
  fail "own format: status $STATUS, $(diff "$expected" "$own" | head -5): $OUTPUT"
fi
if [[ -L $home/.xscreensaver && $(readlink "$home/.xscreensaver") == dotfiles/xscreensaver ]]; then
  pass "the symbolic link stays"
else
  fail "the home's .xscreensaver is no longer the link: $(ls -l "$home/.xscreensaver")"
fi
if [[ $(stat -c %a "$own") == 600 ]]; then
  pass "the file keeps its permissions"
else
  fail "the file's permissions became $(stat -c %a "$own")"
fi
if cmp -s "$home/.xscreensaver.bak" "$E2E_TMP/original" && grep -q "$home/.xscreensaver.bak" <<<"$OUTPUT"; then
  pass "the previous file is kept in ~/.xscreensaver.bak, and the output says so"
else
  fail "no backup of the previous file in ~/.xscreensaver.bak: $(ls -A "$home"): $OUTPUT"
fi
check_select "$own"
if [[ $(find "$home" -name '*lumora-*' | wc -l) == 0 ]]; then
  pass "no temporary file is left"
else
  fail "temporary files left: $(find "$home" -name '*lumora-*')"
fi
add "$home"
if [[ $STATUS == 0 ]] && cmp -s "$own" "$expected" && cmp -s "$home/.xscreensaver.bak" "$E2E_TMP/original"; then
  pass "own format, a second run changes neither the file nor the backup"
else
  fail "own format, a second run: status $STATUS, $OUTPUT"
fi

# --- Failures leave everything as it was.
add "$E2E_TMP/missing-home"
if [[ $STATUS == 1 ]] && grep -Eq "^lumora: cannot write $E2E_TMP/missing-home/.xscreensaver: No such file or directory|^lumora: XScreenSaver is not installed" <<<"$OUTPUT"; then
  pass "a home that does not exist: status 1, $(head -n 1 <<<"$OUTPUT")"
else
  fail "a home that does not exist: status $STATUS, $OUTPUT"
fi
home=$E2E_TMP/folder
mkdir -p "$home/.xscreensaver"
add "$home"
if [[ $STATUS == 1 ]] && grep -q "^lumora: cannot read $home/.xscreensaver: not a regular file" <<<"$OUTPUT" &&
  [[ -d $home/.xscreensaver && ! -e $home/.xscreensaver.bak ]]; then
  pass "a folder named .xscreensaver: status 1, untouched"
else
  fail "a folder named .xscreensaver: status $STATUS, $OUTPUT"
fi

finish
