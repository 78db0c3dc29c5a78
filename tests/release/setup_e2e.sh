#!/usr/bin/env bash
# The setup program of a release under wine, in a fresh 64-bit prefix on a
# virtual X server, as a user of 64-bit Windows meets it:
#   - /S installs lumora.scr (the x64 one of the zip) with lumora_readme.txt
#     beside it into C:\windows\system32, where the Screen Saver Settings
#     list screen savers, and LICENSE and the uninstaller into
#     C:\Program Files\Lumora;
#   - the Add/Remove Programs entry holds every value it should, and
#     SCRNSAVE.EXE names the installed file by its full path, with
#     ScreenSaveActive 1;
#   - the uninstaller and the setup program name one maker, The Lumora
#     developers, and describe themselves as what they are;
#   - the installed file, started by the path Windows has for it, runs /s with
#     the settings already in the key and draws its first figure exactly;
#   - a second install, through its pages, upgrades the first in place; its
#     folder page says that only the licence and the uninstaller go to the
#     folder it offers and lumora.scr to the system folder, its finish page
#     names both folders and offers to open the Screen Saver Settings,
#     unticked (folder.png, finish.png);
#   - an install over the layout of Lumora 1.0 (lumora.scr and its readme in
#     Program Files\Lumora, the screen saver naming that copy) leaves one copy,
#     in the system folder, and the screen saver names it;
#   - /S uninstalls (with _?=, so that it has finished when the test looks):
#     both files leave the system folder, the files and the entry go, the
#     settings key stays; SCRNSAVE.EXE goes only when it still names this
#     Lumora (another screen saver chosen since is kept), and ScreenSaveActive
#     goes with it only when setup created it.
#
#   setup_e2e.sh DIST-DIR [LINUX-TOOLS-DIR] [WINDOWS-TOOLS-DIR]
#
# The setup program is a 32-bit program. On a machine that runs no 32-bit
# code, the test says so and builds the same setup script as a 64-bit
# program from the release's zip, and tests that instead.
# LINUX-TOOLS-DIR holds screen_check (default build/tests/e2e),
# WINDOWS-TOOLS-DIR window_text.exe of the x86_64 build, which reads the
# pages' texts (default build-win-x86_64/tests/wine_e2e). Screenshots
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
WINDOW_TEXT=${3:-$root/build-win-x86_64/tests/wine_e2e}/window_text.exe
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
setup=$dist/LumoraSetup-$version.exe
zip=$dist/lumora-$version-windows.zip
if [[ -z "$dist" || ! -f "$setup" || ! -f "$zip" ]]; then
  echo "usage: $0 DIST-DIR [LINUX-TOOLS-DIR] (DIST-DIR made by scripts/release.sh)" >&2
  exit 2
fi
require_tool "$SCREEN_CHECK"
require_tool "$WINDOW_TEXT"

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
system_dir=$WINEPREFIX/drive_c/windows/system32
win_system_dir='C:\windows\system32'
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
# same_path A B: the two Windows paths are the same, letter case aside.
same_path() {
  [[ ${1,,} == "${2,,}" ]]
}
# version_value FILE NAME: the value NAME of the version information of the
# Windows program FILE.
version_value() {
  wrestool -x --raw --type=16 "$1" 2>/dev/null | strings -el -n 1 | grep -A1 -x "$2" | tail -n 1
}
# expect_versions FILE WHAT NAME=VALUE...: the version information of FILE
# holds these values.
expect_versions() {
  local file=$1 what=$2 pair wrong=()
  shift 2
  for pair in "$@"; do
    local got
    got=$(version_value "$file" "${pair%%=*}")
    [[ $got == "${pair#*=}" ]] || wrong+=("${pair%%=*} is '$got', expected '${pair#*=}'")
  done
  if ((${#wrong[@]} == 0)); then
    pass "$what: $*"
  else
    fail "$what: ${wrong[*]}"
  fi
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
# reads them (a start count of 9 points). The desktop has no
# ScreenSaveActive yet: setup creates it.
reg_set "$settings_key" num REG_DWORD 9
"$WINE64" reg delete "$desktop_key" /v ScreenSaveActive /f </dev/null >/dev/null 2>&1 || true

run_windows "$(basename "$setup") /S" "$setup" /S

# --- The files
if cmp -s "$system_dir/lumora.scr" "$work/zip/x64/lumora.scr" &&
  cmp -s "$system_dir/lumora_readme.txt" "$work/zip/x64/lumora_readme.txt"; then
  pass "$win_system_dir holds the x64 lumora.scr with lumora_readme.txt beside it"
else
  fail "$win_system_dir does not hold the x64 lumora.scr and its readme: $(find "$system_dir" -maxdepth 1 -iname 'lumora*' -printf '%P ' 2>&1)"
fi
left=$(find "$install_dir" -mindepth 1 -printf '%P\n' 2>/dev/null | sort | tr '\n' ' ')
if [[ $left == "LICENSE uninstall.exe " ]]; then
  pass "$win_install_dir holds LICENSE and uninstall.exe only"
else
  fail "$win_install_dir holds: $left, expected LICENSE and uninstall.exe"
fi
for elsewhere in "$WINEPREFIX/drive_c/windows/syswow64" "$WINEPREFIX/drive_c/Program Files (x86)/Lumora"; do
  if compgen -G "$elsewhere/lumora*" >/dev/null || [[ $elsewhere == *Lumora && -e $elsewhere ]]; then
    fail "a 64-bit system got a copy of Lumora in ${elsewhere#"$WINEPREFIX/drive_c/"}"
  fi
done

# --- The Add/Remove Programs entry
entry_ok=yes
while IFS='|' read -r name want; do
  got=$(reg_value "$uninstall_key" "$name")
  same_path "$got" "$want" || entry_ok="no: $name is '$got', expected '$want'"
  [[ $entry_ok == yes ]] || break
done <<EOF
DisplayName|REG_SZ Lumora
DisplayVersion|REG_SZ $version
Publisher|REG_SZ The Lumora developers
DisplayIcon|REG_SZ $win_system_dir\\lumora.scr,0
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
# The screen saver alone is some hundred KB.
if [[ $entry_ok == yes ]] && ((size_kb < $(stat -c %s "$system_dir/lumora.scr") / 1024)); then
  entry_ok="no: EstimatedSize is '$size', less than lumora.scr alone"
fi
if [[ $entry_ok == yes ]]; then
  pass "the Add/Remove Programs entry has its ten values (EstimatedSize $size_kb KB)"
else
  fail "the Add/Remove Programs entry: $entry_ok"
fi

# --- One maker
expect_versions "$install_dir/uninstall.exe" "the uninstaller's version information" \
  "FileDescription=Lumora uninstaller" "CompanyName=The Lumora developers" \
  "LegalCopyright=Copyright (c) 2026 The Lumora developers, MIT licence" "ProductVersion=$version"
expect_versions "$setup" "the setup program's version information" \
  "FileDescription=Lumora setup" "CompanyName=The Lumora developers" \
  "LegalCopyright=Copyright (c) 2026 The Lumora developers, MIT licence" "ProductVersion=$version"

# --- The screen saver of the user
saver=$(reg_value "$desktop_key" SCRNSAVE.EXE)
saver=${saver#REG_SZ }
if same_path "$saver" "$win_system_dir\\lumora.scr"; then
  pass "SCRNSAVE.EXE names the installed file by its full path: $saver"
else
  fail "SCRNSAVE.EXE is '$saver', not $win_system_dir\\lumora.scr"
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

# --- A second install, through its pages, upgrades the first in place

# expect_page_texts WINDOW NAME TEXT...: the setup window, on its page NAME,
# holds each TEXT as the text of one of its controls (read with
# window_text.exe into NAME-texts.txt, a line for each control).
expect_page_texts() {
  local wid=$1 name=$2 title text missing=()
  shift 2
  title=$(xdo getwindowname "$wid")
  "$WINE" "$WINDOW_TEXT" "$title" </dev/null 2>>"$E2E_OUT/wine.log" | tr -d '\r' >"$E2E_OUT/$name-texts.txt" || true
  for text in "$@"; do
    grep -qxF -- "$text" "$E2E_OUT/$name-texts.txt" || missing+=("$text")
  done
  if ((${#missing[@]} == 0)); then
    pass "the $name page says: $(printf "'%s' " "$@")"
  else
    fail "the $name page lacks: $(printf "'%s' " "${missing[@]}"); it holds: $(tr '\n' '|' <"$E2E_OUT/$name-texts.txt")"
  fi
}
touch -d '2000-01-01' "$system_dir/lumora.scr"
old_time=$(stat -c %Y "$system_dir/lumora.scr")
replaced() {
  [[ $(stat -c %Y "$system_dir/lumora.scr" 2>/dev/null) != "$old_time" ]]
}
"$WINE" "$setup" </dev/null >>"$E2E_OUT/wine.log" 2>&1 &
setup_pid=$!
# NSIS titles its window "Lumora Setup " (with a space for a subtitle).
if wid=$(find_window "$XVFB_DISPLAY" "Lumora Setup *" 60); then
  # The licence (I Agree), the component (Next), the folder (Install): each
  # page's default button.
  for page in licence components folder; do
    sleep 2
    if [[ $page == folder ]]; then
      shoot folder
      expect_page_texts "$wid" folder \
        "Lumora itself (lumora.scr and its readme) goes into the Windows system folder, where the Screen Saver Settings list screen savers. The folder below holds only its licence and its uninstaller. To choose another one, click Browse." \
        "Folder for the licence and the uninstaller" \
        "Choose the folder for the licence and the uninstaller of Lumora."
    fi
    press_key "$wid" Return
  done
  # The files are copied, and the finish page shows.
  wait_until 60 replaced || true
  sleep 3
  shoot finish
  pass "the finish page of the second install: $E2E_OUT/finish.png"
  expect_page_texts "$wid" finish \
    "Lumora $version is installed: lumora.scr and its readme are in C:\windows\System32, where the Screen Saver Settings list it, and its licence and uninstaller are in $win_install_dir." \
    "Open the Screen Saver Settings"
  press_key "$wid" Return
  if wait_exit "$setup_pid" 60 && [[ $EXIT_STATUS == 0 ]]; then
    pass "the second install, through its pages, ended with status 0"
  else
    fail "the second install did not end with status 0 (${EXIT_STATUS:-still running}): finish.png"
    stop_pid "$setup_pid"
  fi
else
  fail "the setup program shows no window titled Lumora Setup within 60 s (no-setup-window.png)"
  screenshot "$XVFB_DISPLAY" "$E2E_OUT/no-setup-window.png" || true
  stop_pid "$setup_pid"
fi
if replaced && cmp -s "$system_dir/lumora.scr" "$work/zip/x64/lumora.scr" &&
  [[ $(reg_value "$uninstall_key" InstallLocation) == "REG_SZ $win_install_dir" ]]; then
  pass "the second install replaced the files in $win_system_dir"
else
  fail "the second install did not upgrade $win_system_dir in place"
fi

# --- An install over Lumora 1.0's layout, which kept the screen saver in the
# install folder (and named it by its short path, which is the long one
# where the volume has no short names, as here)
cp "$work/zip/x64/lumora.scr" "$work/zip/x64/lumora_readme.txt" "$install_dir/"
reg_set "$desktop_key" SCRNSAVE.EXE REG_SZ "$win_install_dir\\lumora.scr"
run_windows "$(basename "$setup") /S over the layout of 1.0" "$setup" /S
copies=$(find "$WINEPREFIX/drive_c" -iname lumora.scr -printf '%P\n' 2>/dev/null | tr '\n' ' ')
if [[ ${copies,,} == "windows/system32/lumora.scr " && ! -e "$install_dir/lumora_readme.txt" ]]; then
  pass "over 1.0's layout: one copy, in $win_system_dir"
else
  fail "over 1.0's layout: lumora.scr is at: $copies(readme in the install folder: $(test -e "$install_dir/lumora_readme.txt" && echo yes || echo no))"
fi
saver=$(reg_value "$desktop_key" SCRNSAVE.EXE)
if same_path "${saver#REG_SZ }" "$win_system_dir\\lumora.scr"; then
  pass "over 1.0's layout: SCRNSAVE.EXE names the new file instead of the old one"
else
  fail "over 1.0's layout: SCRNSAVE.EXE is '$saver'"
fi

# --- Uninstall: the screen saver goes only while it is still this Lumora,
# and ScreenSaveActive with it only when setup created it
first=yes
for case in "other|another screen saver chosen since|kept|1" \
  "created|Lumora still the screen saver, ScreenSaveActive made by setup|cleared|" \
  "users|Lumora still the screen saver, ScreenSaveActive the user's|cleared|1"; do
  IFS='|' read -r kind label outcome active <<<"$case"
  if [[ $first == no ]]; then
    if [[ $kind == created ]]; then
      "$WINE64" reg delete "$desktop_key" /v ScreenSaveActive /f </dev/null >/dev/null 2>&1 || true
    else
      reg_set "$desktop_key" ScreenSaveActive REG_SZ 1
    fi
    run_windows "a new $(basename "$setup") /S" "$setup" /S
  fi
  first=no
  other_saver='C:\windows\system32\other.scr'
  chosen=lumora
  if [[ $kind == other ]]; then
    chosen=$other_saver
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
  left+=$(find "$system_dir" -maxdepth 1 -iname 'lumora*' -printf 'system32/%P ' 2>/dev/null || true)
  if [[ -z "$left" ]]; then
    pass "$label: uninstalling removed the files, from the system folder too"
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
  got_active=$(reg_value "$desktop_key" ScreenSaveActive)
  if [[ $got_active == "${active:+REG_SZ $active}" ]]; then
    pass "$label: ScreenSaveActive is ${active:-gone}"
  else
    fail "$label: ScreenSaveActive should be ${active:-gone}, but is '$got_active'"
  fi
  if [[ $(reg_value "$settings_key" num) == "REG_DWORD 0x9" ]]; then
    pass "$label: the settings key is kept"
  else
    fail "$label: the settings key lost num: '$(reg_value "$settings_key" num)'"
  fi
done

finish
