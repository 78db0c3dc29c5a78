#!/usr/bin/env bash
# lumora.xml, the options XScreenSaver's settings program shows: it is
# well-formed; every setting that lumora --help lists has its control there,
# with the program's own default (a number's default, a check box that adds
# an option only away from the default, a colour menu whose one item without
# an option is the default colour and whose items are the palette); and the
# program accepts every option it names. Each option is given to a real hack
# run on the root window (numbers at their default, low and high values),
# which must keep running until SIGTERM ends it with status 0 (the colour
# menus' items side by side, the k-th of each in one run); then once more the
# whole command line with every option at once.
set -euo pipefail
export TEST_NAME=xml
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
xml=$e2e_here/../../data/lumora.xml

if xmllint --noout "$xml" 2>"$E2E_OUT/xmllint.log"; then
  pass "lumora.xml is well-formed"
else
  fail "lumora.xml is not well-formed: $(cat "$E2E_OUT/xmllint.log")"
fi

xpath() {
  xmllint --xpath "$1" "$xml" 2>/dev/null || true
}

if [[ $(xpath 'string(/screensaver/@name)') == lumora ]]; then
  pass "it describes the hack lumora"
else
  fail "its screensaver name is '$(xpath 'string(/screensaver/@name)')', not lumora"
fi

# The settings as --help lists them: "OPTION KIND DEFAULT" per line, KIND
# being the value's name (N, MS, COLOR) or "switch". An entry too long for
# its column continues on the next line.
lumora_env "$LUMORA" --help >"$E2E_OUT/help.txt"
awk '
  /^Settings for this run/ { on = 1; next }
  on && /^$/ { on = 0 }
  on && /^  --/ { entry = $0; if (entry !~ /\(default /) { getline; entry = entry " " $0 } }
  on && entry != "" {
    match(entry, /\(default [^)]*\)/)
    value = substr(entry, RSTART + 9, RLENGTH - 10)
    split(entry, word, /[ ,]+/)
    kind = (word[3] ~ /^[A-Z]+$/) ? word[3] : "switch"
    print word[2], kind, value
    entry = ""
  }
' "$E2E_OUT/help.txt" >"$E2E_OUT/settings.txt"
# The palette: the names after "COLOR is #RRGGBB or one of", up to the end
# of that paragraph.
palette=$(awk '/COLOR is/ { on = 1 } on && /^$/ { exit } on { print }' "$E2E_OUT/help.txt" |
  sed 's/.*one of//' | tr -d ',.' | xargs -n1 | sort | xargs)

settings=$(wc -l <"$E2E_OUT/settings.txt")
if ((settings == 16)); then
  pass "lumora --help lists 16 setting options, one per setting"
else
  fail "lumora --help lists $settings setting options, not 16: $(cat "$E2E_OUT/settings.txt")"
fi
if [[ $(echo "$palette" | wc -w) == 10 ]]; then
  pass "the colours of --help: $palette"
else
  fail "--help names the colours '$palette'"
fi

# control_of OPTION KIND DEFAULT: the control lumora.xml has for the setting,
# checked against the program's default; prints what is wrong, nothing when
# all is well.
control_of() {
  local option=$1 kind=$2 default=$3
  case $kind in
    N | MS)
      local found
      found=$(xpath "string(//number[@arg='$option %']/@default)")
      if [[ -z $found ]]; then
        echo "no number control with arg '$option %'"
      elif [[ $found != "$default" ]]; then
        echo "its number control defaults to $found, the program to $default"
      fi
      ;;
    COLOR)
      local select="//select[option[starts-with(@arg-set, '$option ')]]"
      local bare colours
      bare=$(xpath "count($select/option[not(@arg-set)])")
      colours=$(for ((i = 1; i <= $(xpath "count($select/option[@arg-set])"); i++)); do
        xpath "string(($select/option[@arg-set])[$i]/@arg-set)" | sed "s/^$option //"
        echo
      done | xargs)
      if [[ $(xpath "count($select)") != 1 ]]; then
        echo "no colour menu with options '$option ...'"
      elif [[ $bare != 1 ]]; then
        echo "its colour menu has $bare items without an option, not 1 (the default)"
      elif [[ $(echo "$colours $default" | xargs -n1 | sort | xargs) != "$palette" ]]; then
        echo "its colour menu offers '$colours' besides the default $default, not the palette"
      fi
      ;;
    switch)
      local set unset
      set=$(xpath "count(//boolean[@arg-set='$option'])")
      unset=$(xpath "count(//boolean[@arg-unset='--no-${option#--}'])")
      if [[ $default == on && ($unset != 1 || $set != 0) ]]; then
        echo "on by default: needs one check box that adds --no-${option#--} when cleared, and nothing when checked"
      elif [[ $default == off && ($set != 1 || $unset != 0) ]]; then
        echo "off by default: needs one check box that adds $option when checked, and nothing when cleared"
      fi
      ;;
    *)
      echo "unknown kind $kind"
      ;;
  esac
}

while read -r option kind default; do
  problem=$(control_of "$option" "$kind" "$default")
  if [[ -z $problem ]]; then
    pass "$option has its control, defaulting to $default"
  else
    fail "$option: $problem"
  fi
done <"$E2E_OUT/settings.txt"

controls=$(xpath 'count(//number | //boolean | //select)')
if [[ $controls == "$settings" ]]; then
  pass "lumora.xml has no control besides these ($controls)"
else
  fail "lumora.xml has $controls controls for $settings settings"
fi

command=$(xpath 'string(//command/@arg)')
option_sets=()
all=()
for ((i = 1; i <= $(xpath 'count(//number)'); i++)); do
  arg=$(xpath "string((//number)[$i]/@arg)")
  for attribute in default low high; do
    value=$(xpath "string((//number)[$i]/@$attribute)")
    option_sets+=("${arg//%/$value}")
  done
  all+=("${arg//%/$(xpath "string((//number)[$i]/@high)")}")
done
for ((i = 1; i <= $(xpath 'count(//boolean)'); i++)); do
  for attribute in arg-set arg-unset; do
    arg=$(xpath "string((//boolean)[$i]/@$attribute)")
    if [[ -n $arg ]]; then
      option_sets+=("$arg")
      all+=("$arg")
    fi
  done
done
# The colour menus side by side: the k-th item of every menu in one run.
for ((k = 1; ; k++)); do
  items=()
  for ((m = 1; m <= $(xpath 'count(//select)'); m++)); do
    arg=$(xpath "string(((//select)[$m]/option[@arg-set])[$k]/@arg-set)")
    [[ -n $arg ]] && items+=("$arg")
  done
  ((${#items[@]} > 0)) || break
  option_sets+=("${items[*]}")
  ((k > 1)) || all+=("${items[@]}")
done
option_sets+=("${all[*]}")
if ((${#option_sets[@]} < 30)); then
  fail "only ${#option_sets[@]} option sets found in lumora.xml"
fi

xvfb_start 640x480x24
for options in "${option_sets[@]}"; do
  # shellcheck disable=SC2086  # an option and its value, split as a host does
  start_lumora run $command $options
  sleep 0.5
  if ! kill -0 "$LUMORA_PID" 2>/dev/null; then
    wait_exit "$LUMORA_PID" 1 || true
    fail "'lumora $command $options' ended with status $EXIT_STATUS: $(head -c 300 "$E2E_OUT/run.log")"
    LUMORA_PID=
    continue
  fi
  kill -TERM "$LUMORA_PID"
  expect_exit 2 "'lumora $command $options'"
done

finish
