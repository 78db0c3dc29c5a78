#!/usr/bin/env bash
# lumora.xml, the options XScreenSaver's settings program shows: it is
# well-formed, and the program accepts every option it names. Each option is
# given to a real hack run on the root window (numbers at their default, low
# and high values), which must keep running until SIGTERM ends it with status
# 0; then once more the whole command line with every option at once.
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
option_sets+=("${all[*]}")
if ((${#option_sets[@]} < 10)); then
  fail "only ${#option_sets[@]} option sets found in lumora.xml"
fi

xvfb_start 640x480x24
for options in "${option_sets[@]}"; do
  # shellcheck disable=SC2086  # an option and its value, split as a host does
  start_lumora run $command $options
  sleep 0.7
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
