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
#   leaving everything as it was;
# - a file with Windows line ends (CR LF) gains Lumora's line with CR LF too,
#   its continuations intact, byte for byte;
# - run as root with a user's HOME (sudo without -H), the new file and the
#   backup stay the user's, with the user's mode, also through a link to
#   another user's file; and a user who could not give a file back to its
#   owner leaves it as it is (these need root and are skipped without);
# - a read-only file is left as it is, with status 1 and a message.
# lumora --remove-from-xscreensaver runs on the same files: on each file
# Lumora was added to, it gives back the file as it was before, byte for byte,
# with its owner, mode and link, the added one in the backup; a second run,
# a file without Lumora and no file change nothing; Lumora selected in mode
# "one" is taken out with a word on what to choose instead.
set -euo pipefail
export TEST_NAME=add_to_xscreensaver
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

app_defaults=/etc/X11/app-defaults/XScreenSaver

# xss HOME OPTION [AS...]: runs lumora OPTION with that home (through the
# command AS, setpriv say, when given: then the copy of lumora that user can
# reach, see lumora_as); sets STATUS and OUTPUT.
xss() {
  local home=$1 option=$2 program=$LUMORA
  shift 2
  (($#)) && program=$LUMORA_AS
  STATUS=0
  OUTPUT=$(lumora_env HOME="$home" "$@" timeout 10 "$program" "$option" </dev/null 2>&1) ||
    STATUS=$?
  printf '%s\n' "$OUTPUT" >>"$E2E_OUT/output.log"
}
add() { xss "$1" --add-to-xscreensaver; }
remove() { xss "$1" --remove-from-xscreensaver; }

# expect_removal HOME FILE ORIGINAL LABEL: --remove-from-xscreensaver on the
# file Lumora was added to gives back ORIGINAL byte for byte, keeps the file's
# owner and mode (and a link that leads to it), and keeps the file it
# replaced as ~/.xscreensaver.bak.
expect_removal() {
  local home=$1 file=$2 original=$3 label=$4 before owner
  before=$E2E_TMP/before-removal
  cp "$file" "$before"
  owner=$(stat -c '%u:%g %a' "$file")
  remove "$home"
  if [[ $STATUS == 0 ]] && cmp -s "$file" "$original" && grep -q '^Took Lumora out' <<<"$OUTPUT" &&
    [[ $(stat -c '%u:%g %a' "$file") == "$owner" ]] && cmp -s "$home/.xscreensaver.bak" "$before"; then
    pass "$label, removed again: the file is what it was byte for byte, $owner, the added one in the backup"
  else
    fail "$label, removed again: status $STATUS, $(cmp "$file" "$original" 2>&1), $(stat -c '%u:%g %a' "$file"): $OUTPUT"
  fi
  remove "$home"
  if [[ $STATUS == 0 ]] && cmp -s "$file" "$original" && grep -q 'not in XScreenSaver' <<<"$OUTPUT"; then
    pass "$label, removed twice: nothing changes"
  else
    fail "$label, removed twice: status $STATUS: $OUTPUT"
  fi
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
    # Taken out again, the list is XScreenSaver's own.
    remove "$home"
    if [[ $STATUS == 0 && $(list_lines "$home/.xscreensaver") == "$stock" ]]; then
      pass "no file, removed again: the list is the stock one"
    else
      fail "no file, removed again: status $STATUS, $(list_lines "$home/.xscreensaver" | tail -n 2): $OUTPUT"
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
leftovers=$(find "$home" "$home/dotfiles" -maxdepth 1 -name '.*.??????' -o -maxdepth 1 -name '*lumora-*')
if [[ -z $leftovers ]]; then
  pass "no temporary file is left"
else
  fail "temporary files left: $leftovers"
fi
add "$home"
if [[ $STATUS == 0 ]] && cmp -s "$own" "$expected" && cmp -s "$home/.xscreensaver.bak" "$E2E_TMP/original"; then
  pass "own format, a second run changes neither the file nor the backup"
else
  fail "own format, a second run: status $STATUS, $OUTPUT"
fi
expect_removal "$home" "$own" "$E2E_TMP/original" "own format, through a link"
if [[ -L $home/.xscreensaver ]]; then
  pass "own format, removed again: the symbolic link stays"
else
  fail "own format, removed again: the link is gone: $(ls -l "$home/.xscreensaver")"
fi

# --- A file without Lumora, or none: removing changes nothing.
home=$E2E_TMP/without
mkdir -p "$home"
cp -p "$E2E_TMP/original" "$home/.xscreensaver"
remove "$home"
if [[ $STATUS == 0 ]] && cmp -s "$home/.xscreensaver" "$E2E_TMP/original" &&
  [[ ! -e $home/.xscreensaver.bak ]] && grep -q 'not in XScreenSaver' <<<"$OUTPUT"; then
  pass "a file without Lumora: removing changes nothing and makes no backup"
else
  fail "a file without Lumora: status $STATUS, $(ls -A "$home"): $OUTPUT"
fi
home=$E2E_TMP/none
mkdir -p "$home"
remove "$home"
if [[ $STATUS == 0 && -z $(ls -A "$home") ]] && grep -q '^There is no' <<<"$OUTPUT"; then
  pass "no file: removing makes none"
else
  fail "no file: status $STATUS, $(ls -A "$home"): $OUTPUT"
fi

# --- Lumora as the one screen saver: removing says what to choose instead.
home=$E2E_TMP/the-one
mkdir -p "$home"
sed 's/^selected:.*/selected:\t3/' "$expected" >"$home/.xscreensaver"
remove "$home"
if [[ $STATUS == 0 ]] && grep -q 'choose another one' <<<"$OUTPUT" && ! grep -q lumora "$home/.xscreensaver"; then
  pass "Lumora selected in mode one: taken out, and the output says to choose another"
else
  fail "Lumora selected in mode one: status $STATUS: $OUTPUT"
fi

# --- Windows line ends stay, and the new line gets them too.
home=$E2E_TMP/crlf
mkdir -p "$home"
sed 's/$/\r/' "$E2E_TMP/original" >"$home/.xscreensaver"
sed 's/$/\r/' "$expected" >"$E2E_TMP/expected-crlf"
add "$home"
if [[ $STATUS == 0 ]] && cmp -s "$home/.xscreensaver" "$E2E_TMP/expected-crlf"; then
  pass "CR LF line ends: status 0, Lumora's line added with CR LF, every other byte kept"
else
  fail "CR LF line ends: status $STATUS, $(cmp "$home/.xscreensaver" "$E2E_TMP/expected-crlf" 2>&1): $OUTPUT"
fi
sed 's/$/\r/' "$E2E_TMP/original" >"$E2E_TMP/original-crlf"
expect_removal "$home" "$home/.xscreensaver" "$E2E_TMP/original-crlf" "CR LF line ends"

# --- Root with a user's HOME: what it writes stays the user's.
# owner_mode FILE: "UID:GID MODE" of the file itself.
owner_mode() {
  stat -c '%u:%g %a' "$1"
}
if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
  # Two throwaway users, by number: the home's owner, and the owner of the
  # file a link of theirs leads to.
  user=65534 other=65533
  home=$E2E_TMP/users-home
  mkdir -p "$home"
  cp "$E2E_TMP/original" "$home/.xscreensaver"
  chown -R "$user:$user" "$home"
  chmod 0640 "$home/.xscreensaver"
  add "$home"
  if [[ $STATUS == 0 && "$(owner_mode "$home/.xscreensaver") $(owner_mode "$home/.xscreensaver.bak")" == "$user:$user 640 $user:$user 640" ]] &&
    cmp -s "$home/.xscreensaver" "$expected"; then
    pass "root with a user's HOME: the file and its backup stay $user:$user, mode 640"
  else
    fail "root with a user's HOME: status $STATUS, file $(owner_mode "$home/.xscreensaver"), backup $(owner_mode "$home/.xscreensaver.bak" 2>&1): $OUTPUT"
  fi
  expect_removal "$home" "$home/.xscreensaver" "$E2E_TMP/original" "root with a user's HOME"
  if [[ "$(owner_mode "$home/.xscreensaver.bak")" == "$user:$user 640" ]]; then
    pass "root with a user's HOME, removed again: the backup stays $user:$user, mode 640"
  else
    fail "root with a user's HOME, removed again: the backup is $(owner_mode "$home/.xscreensaver.bak")"
  fi

  home=$E2E_TMP/users-link
  mkdir -p "$home" "$E2E_TMP/others-dotfiles"
  cp "$E2E_TMP/original" "$E2E_TMP/others-dotfiles/xscreensaver"
  chown -R "$other:$other" "$E2E_TMP/others-dotfiles"
  chmod 0600 "$E2E_TMP/others-dotfiles/xscreensaver"
  ln -s "$E2E_TMP/others-dotfiles/xscreensaver" "$home/.xscreensaver"
  chown -h -R "$user:$user" "$home"
  add "$home"
  if [[ $STATUS == 0 && -L $home/.xscreensaver &&
    "$(owner_mode "$E2E_TMP/others-dotfiles/xscreensaver")" == "$other:$other 600" ]] &&
    cmp -s "$E2E_TMP/others-dotfiles/xscreensaver" "$expected"; then
    pass "root, through a link to another user's file: the link stays, the file stays $other:$other, mode 600"
  else
    fail "root, through a link: status $STATUS, $(ls -l "$home/.xscreensaver"), file $(owner_mode "$E2E_TMP/others-dotfiles/xscreensaver"): $OUTPUT"
  fi
  if [[ "$(owner_mode "$home/.xscreensaver.bak")" == "$other:$other 600" ]]; then
    pass "root, through a link: the backup has the file's owner and mode"
  else
    fail "root, through a link: the backup is $(owner_mode "$home/.xscreensaver.bak" 2>&1)"
  fi
  expect_removal "$home" "$E2E_TMP/others-dotfiles/xscreensaver" "$E2E_TMP/original" \
    "root, through a link to another user's file"

  # A user may write root's file (mode 666) in a home open to all, but could
  # not give the new file back to root: nothing is replaced.
  home=$E2E_TMP/roots-file
  mkdir -p "$home"
  chmod 0755 "$E2E_TMP"
  chmod 1777 "$home"
  cp "$E2E_TMP/original" "$home/.xscreensaver"
  chmod 0666 "$home/.xscreensaver"
  STATUS=0
  lumora_as "$user"
  OUTPUT=$(lumora_env HOME="$home" setpriv --reuid="$user" --regid="$user" --clear-groups \
    timeout 10 "$LUMORA_AS" --add-to-xscreensaver </dev/null 2>&1) || STATUS=$?
  if [[ $STATUS == 1 ]] && grep -q "^lumora: cannot keep the owner of $home/.xscreensaver" <<<"$OUTPUT" &&
    cmp -s "$home/.xscreensaver" "$E2E_TMP/original" && [[ "$(owner_mode "$home/.xscreensaver")" == "0:0 666" ]]; then
    pass "a user with root's file: status 1, $(head -n 1 <<<"$OUTPUT"), the file as it was"
  else
    fail "a user with root's file: status $STATUS, $(owner_mode "$home/.xscreensaver"): $OUTPUT"
  fi
else
  echo "skipped: root with a user's HOME (it needs root and setpriv)"
fi

# --- A read-only file: neither command changes it. (Root may write any
# file, so a user runs them.)
as_user=()
if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  lumora_as 65534
fi
if [[ $(id -u) != 0 || ${#as_user[@]} != 0 ]]; then
  for option in --add-to-xscreensaver --remove-from-xscreensaver; do
    home=$E2E_TMP/read-only$option
    mkdir -p "$home"
    source_file=$E2E_TMP/original
    [[ $option == --remove-from-xscreensaver ]] && source_file=$expected
    cp "$source_file" "$home/.xscreensaver"
    chmod 0444 "$home/.xscreensaver"
    ((${#as_user[@]})) && chown -R 65534:65534 "$home"
    xss "$home" "$option" "${as_user[@]}"
    if [[ $STATUS == 1 ]] && grep -q "^lumora: cannot write $home/.xscreensaver: Permission denied" <<<"$OUTPUT" &&
      cmp -s "$home/.xscreensaver" "$source_file" && [[ ! -e $home/.xscreensaver.bak ]]; then
      pass "$option, a read-only file: status 1, $(head -n 1 <<<"$OUTPUT"), the file as it was"
    else
      fail "$option, a read-only file: status $STATUS, $(ls -A "$home"): $OUTPUT"
    fi
  done
else
  echo "skipped: a read-only file (root without setpriv)"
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
