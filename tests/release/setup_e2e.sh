#!/usr/bin/env bash
# The setup program of a release under wine, in a fresh 64-bit prefix on a
# virtual X server, as a user of 64-bit Windows meets it:
#   - /S installs lumora.scr (the x64 one of the zip), lumora_readme.txt
#     beside it, LICENSE and the uninstaller into C:\Program Files\Lumora;
#   - the Add/Remove Programs entry holds every value it should, and
#     SCRNSAVE.EXE names the installed file, with ScreenSaveActive 1;
#   - the installed file, started by the path Windows has for it, runs /s with
#     the settings already in the key and draws its first figure exactly;
#   - a second /S install upgrades the first in place;
#   - /S uninstalls (with _?=, so that it has finished when the test looks):
#     the files and the entry go, the settings key stays, and SCRNSAVE.EXE
#     goes only when it still names this Lumora: another screen saver chosen
#     since is kept.
#
#   setup_e2e.sh DIST-DIR [LINUX-TOOLS-DIR]
#
# The setup program is a 32-bit program. On a machine that runs no 32-bit
# code, the test says so and builds the same setup script as a 64-bit
# program from the release's zip, and tests that instead.
# LINUX-TOOLS-DIR holds screen_check (default build/tests/e2e). Screenshots
# and logs go to $LUMORA_E2E_OUT/setup (default ./e2e-out/setup).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
export TEST_NAME=setup
# shellcheck source=scripts/xvfb-lib.sh
source "$root/scripts/xvfb-lib.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"
# shellcheck source=tests/e2e/check_lib.sh
source "$root/tests/e2e/check_lib.sh"

dist=${1:-}
tools=${2:-${LUMORA_E2E_TOOLS:-$root/build/tests/e2e}}
SCREEN_CHECK=$tools/screen_check
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
setup=$dist/LumoraSetup-$version.exe
zip=$dist/lumora-$version-windows.zip
if [[ -z "$dist" || ! -f "$setup" || ! -f "$zip" ]]; then
  echo "usage: $0 DIST-DIR [LINUX-TOOLS-DIR] (DIST-DIR made by scripts/release.sh)" >&2
  exit 2
fi
require_tool "$SCREEN_CHECK"

E2E_OUT=${LUMORA_E2E_OUT:-$PWD/e2e-out}/$TEST_NAME
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"
XVFB_LOG=$E2E_OUT/xvfb.log
work=$(mktemp -d "${TMPDIR:-/tmp}/lumora-setup.XXXXXX")
LUMORA_PID=

# shellcheck disable=SC2317  # run by the trap
cleanup() {
  stop_pid "$LUMORA_PID"
  wine_stop
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/zip"
unzip -q "$zip" -d "$work/zip"
setup_arch=i686
if ! why=$(i686_runs); then
  echo "setup: the 32-bit setup program itself is not run: $why; its script is built as a 64-bit program from the release's zip and tested instead"
  cp "$work/zip/x86/lumora_readme.txt" "$work/zip/lumora_readme.txt"
  setup=$work/LumoraSetup-$version-x64.exe
  makensis -V2 -NOCD -DTARGET=amd64-unicode "-DVERSION=$version" "-DVI_VERSION=$version.0.0" \
    "-DSTAGE=$work/zip" "-DICON=$root/src/app/main/win32/lumora.ico" \
    "-DLICENSE_FILE=$work/zip/LICENSE" "-DOUTFILE=$setup" "$root/data/windows/lumora.nsi" \
    >"$E2E_OUT/makensis.log" 2>&1 || {
    fail "makensis could not build the 64-bit setup program: $(tail -n 5 "$E2E_OUT/makensis.log")"
    finish
  }
  setup_arch=x86_64
fi

xvfb_start 1920x1080x24
export DISPLAY=$XVFB_DISPLAY
if ! wine_start "$work/prefix" "$setup_arch"; then
  fail "wine could not set up a fresh prefix"
  finish
fi
pass "a fresh wine prefix"

program_files=$WINEPREFIX/drive_c/Program\ Files
install_dir=$program_files/Lumora
win_install_dir='C:\Program Files\Lumora'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora'
desktop_key='HKCU\Control Panel\Desktop'
settings_key='HKCU\Software\Velmoth'

# reg_value KEY NAME: prints "TYPE DATA" of a value in the 64-bit view of the
# registry; nothing when it is missing.
reg_value() {
  "$WINE64" reg query "$1" /v "$2" </dev/null 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { $1 = ""; sub(/^ +/, ""); print }' || true
}
reg_set() {
  "$WINE64" reg add "$1" /v "$2" /t "$3" /d "$4" /f </dev/null >/dev/null 2>&1
}
key_exists() {
  "$WINE64" reg query "$1" </dev/null >/dev/null 2>&1
}
# run_windows WHAT PROGRAM ARGS...: runs the setup program or the uninstaller
# to its end; its status must be 0.
run_windows() {
  local what=$1 status=0
  shift
  timeout 180 "$WINE" "$@" </dev/null >>"$E2E_OUT/wine.log" 2>&1 || status=$?
  if ((status == 0)); then
    pass "$what ended with status 0"
  else
    fail "$what ended with status $status"
  fi
}

# The user's settings from an earlier use of Lumora: the installer must not
# touch them, the uninstaller must keep them, and the installed program
# reads them (a start count of 9 points).
reg_set "$settings_key" num REG_DWORD 9

run_windows "$(basename "$setup") /S" "$setup" /S

# --- The files
for file in lumora.scr lumora_readme.txt LICENSE uninstall.exe; do
  [[ -f "$install_dir/$file" ]] || fail "the install folder lacks $file"
done
if cmp -s "$install_dir/lumora.scr" "$work/zip/x64/lumora.scr" &&
  cmp -s "$install_dir/lumora_readme.txt" "$work/zip/x64/lumora_readme.txt"; then
  pass "$win_install_dir holds the x64 lumora.scr with lumora_readme.txt beside it"
else
  fail "$win_install_dir does not hold the x64 lumora.scr and its readme: $(find "$install_dir" -mindepth 1 -printf '%P ' 2>&1)"
fi
if [[ -e "$WINEPREFIX/drive_c/Program Files (x86)/Lumora" ]]; then
  fail "a 64-bit system got a Lumora folder in Program Files (x86)"
fi

# --- The Add/Remove Programs entry
entry_ok=yes
while IFS='|' read -r name want; do
  got=$(reg_value "$uninstall_key" "$name")
  [[ $got == "$want" ]] || entry_ok="no: $name is '$got', expected '$want'"
  [[ $entry_ok == yes ]] || break
done <<EOF
DisplayName|REG_SZ Lumora
DisplayVersion|REG_SZ $version
Publisher|REG_SZ The Lumora developers
DisplayIcon|REG_SZ $win_install_dir\\lumora.scr,0
InstallLocation|REG_SZ $win_install_dir
UninstallString|REG_SZ "$win_install_dir\\uninstall.exe"
QuietUninstallString|REG_SZ "$win_install_dir\\uninstall.exe" /S
NoModify|REG_DWORD 0x1
NoRepair|REG_DWORD 0x1
EOF
size=$(reg_value "$uninstall_key" EstimatedSize)
size_kb=0
if [[ $size =~ ^REG_DWORD\ (0x[0-9a-f]+)$ ]]; then
  size_kb=$((BASH_REMATCH[1]))
fi
if [[ $entry_ok == yes ]] && ((size_kb == 0)); then
  entry_ok="no: EstimatedSize is '$size', expected a size in KB"
fi
if [[ $entry_ok == yes ]]; then
  pass "the Add/Remove Programs entry has its ten values (EstimatedSize $size_kb KB)"
else
  fail "the Add/Remove Programs entry: $entry_ok"
fi

# --- The screen saver of the user
saver=$(reg_value "$desktop_key" SCRNSAVE.EXE)
saver=${saver#REG_SZ }
saver_unix=$("$WINE64" winepath -u "$saver" </dev/null 2>/dev/null | tr -d '\r' || true)
if [[ -n "$saver" && "$saver_unix" -ef "$install_dir/lumora.scr" ]]; then
  pass "SCRNSAVE.EXE names the installed file: $saver"
else
  fail "SCRNSAVE.EXE is '$saver', not the installed lumora.scr"
fi
if [[ $(reg_value "$desktop_key" ScreenSaveActive) == "REG_SZ 1" ]]; then
  pass "ScreenSaveActive is 1"
else
  fail "ScreenSaveActive is '$(reg_value "$desktop_key" ScreenSaveActive)'"
fi

# --- The installed screen saver runs, as Windows starts it
if [[ -n "$saver" ]]; then
  "$WINE64" "$saver" /s </dev/null >"$E2E_OUT/run.log" 2>&1 &
  LUMORA_PID=$!
  if wid=$(find_window "$XVFB_DISPLAY" Lumora 30); then
    # Edges come every 333 ms; the 9-point figure takes 10 ticks.
    sleep 2.5
    shoot run
    if "$SCREEN_CHECK" "$E2E_OUT/run.ppm" --points 9 --diff "$E2E_OUT/run-diff.ppm" \
      >"$E2E_OUT/run-check.txt" 2>&1; then
      pass "the installed lumora.scr /s: $(grep 'edges of' "$E2E_OUT/run-check.txt" | sed 's/^ok: //')"
    else
      fail "the installed lumora.scr /s does not draw the 9-point figure of the settings:"
      sed 's/^/    /' "$E2E_OUT/run-check.txt"
    fi
    press_key "$wid" Escape
    expect_exit 5 "the installed lumora.scr /s, Escape"
  else
    fail "the installed lumora.scr /s shows no window within 30 s"
    screenshot "$XVFB_DISPLAY" "$E2E_OUT/no-window.png" || true
    stop_pid "$LUMORA_PID"
    LUMORA_PID=
  fi
fi

# --- A second install upgrades the first in place
touch -d '2000-01-01' "$install_dir/lumora.scr"
run_windows "a second $(basename "$setup") /S" "$setup" /S
if [[ $(stat -c %Y "$install_dir/lumora.scr") != "$(date -d 2000-01-01 +%s)" ]] &&
  cmp -s "$install_dir/lumora.scr" "$work/zip/x64/lumora.scr" &&
  [[ $(reg_value "$uninstall_key" InstallLocation) == "REG_SZ $win_install_dir" ]]; then
  pass "the second install replaced the files in $win_install_dir"
else
  fail "the second install did not upgrade $win_install_dir in place"
fi

# --- Uninstall: the screen saver goes only while it is still this Lumora
other_saver='C:\windows\system32\other.scr'
first=yes
for case in "$other_saver|another screen saver chosen since|kept" "lumora|Lumora still the screen saver|cleared"; do
  IFS='|' read -r chosen label outcome <<<"$case"
  if [[ $first == no ]]; then
    run_windows "a new $(basename "$setup") /S" "$setup" /S
  fi
  first=no
  if [[ $chosen != lumora ]]; then
    reg_set "$desktop_key" SCRNSAVE.EXE REG_SZ "$chosen"
  fi
  # NSIS takes the rest of the command line after _?= unquoted, spaces and
  # all; wine would quote one argument with spaces, so the words go one by
  # one and wine joins them with spaces.
  read -ra in_place <<<"_?=$win_install_dir"
  run_windows "uninstall.exe /S ($label)" "$install_dir/uninstall.exe" /S "${in_place[@]}"
  # With _?= the uninstaller ran from the install folder and cannot remove
  # itself: the one file that may be left, which the caller removes.
  left=$(find "$install_dir" -mindepth 1 ! -name uninstall.exe -printf '%P ' 2>/dev/null || true)
  if [[ -z "$left" ]]; then
    pass "$label: uninstalling removed the files"
  else
    fail "$label: uninstalling left $left"
  fi
  rm -f "$install_dir/uninstall.exe"
  [[ ! -d "$install_dir" ]] || rmdir "$install_dir" 2>/dev/null || fail "$label: the install folder cannot be removed"
  if key_exists "$uninstall_key"; then
    fail "$label: the Add/Remove Programs entry is still there"
  else
    pass "$label: the Add/Remove Programs entry is gone"
  fi
  saver=$(reg_value "$desktop_key" SCRNSAVE.EXE)
  if [[ $outcome == kept && $saver == "REG_SZ $chosen" ]] || [[ $outcome == cleared && -z $saver ]]; then
    pass "$label: SCRNSAVE.EXE is $outcome${saver:+ ($saver)}"
  else
    fail "$label: SCRNSAVE.EXE should be $outcome, but is '$saver'"
  fi
  if [[ $(reg_value "$settings_key" num) == "REG_DWORD 0x9" ]]; then
    pass "$label: the settings key is kept"
  else
    fail "$label: the settings key lost num: '$(reg_value "$settings_key" num)'"
  fi
done

finish
