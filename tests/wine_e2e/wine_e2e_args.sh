# shellcheck shell=bash
# The argument every wine end-to-end test starts from, checked: LUMORA_SCR,
# the absolute path of the lumora.scr in $1, and LUMORA_ARCH, its
# architecture (i686 or x86_64). A missing or foreign file ends the test with
# status 2; an i686 build on a machine that runs no 32-bit code ends it with
# 77 (skipped), saying why. Sourced by wine_e2e_common.sh, and before it by
# the tests that start a wine prefix of their own; scripts/wine-lib.sh must be
# sourced first, and TEST_NAME set.

LUMORA_SCR=${1:-}
if [[ -z "$LUMORA_SCR" || ! -f "$LUMORA_SCR" ]]; then
  echo "usage: $0 PATH/TO/lumora.scr [LINUX-TOOLS-DIR] [WINDOWS-TOOLS-DIR]" >&2
  exit 2
fi
LUMORA_SCR=$(cd "$(dirname "$LUMORA_SCR")" && pwd)/$(basename "$LUMORA_SCR")
if ! LUMORA_ARCH=$(pe_arch "$LUMORA_SCR"); then
  echo "$LUMORA_SCR is not a Windows program for i686 or x86_64" >&2
  exit 2
fi
if [[ $LUMORA_ARCH == i686 ]] && ! wine_e2e_why=$(i686_runs); then
  echo "wine e2e $TEST_NAME (i686): skipped: $wine_e2e_why"
  exit 77
fi
