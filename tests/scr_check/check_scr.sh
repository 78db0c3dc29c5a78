#!/usr/bin/env bash
# Checks a built lumora.scr without running it (the 32-bit one cannot run on
# a 64-bit-only kernel):
#   - a PE32 (i686) or PE32+ (x86_64) executable for the Windows GUI subsystem;
#   - every DLL it imports is part of Windows, so nothing has to ship beside it
#     (no libstdc++, libgcc or winpthread DLLs);
#   - its code holds no x87 sine or cosine instruction (FSIN, FCOS, FSINCOS);
#   - its resources: string 1 "Lumora" (the name the screen saver settings
#     list), icon group 1 with its icons, version information naming the
#     product Lumora, the version of project(VERSION) in CMakeLists.txt, the
#     maker "The Lumora developers" with its copyright line and the
#     description "Lumora screen saver", and a manifest of that version
#     asking for PerMonitorV2 DPI awareness, common controls 6 and UTF-8 as
#     the active code page.
#
#   check_scr.sh PATH/TO/lumora.scr i686|x86_64
#
# Exit status: 0 when every check passes, 1 when one fails, 2 on bad usage.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
# Windows versions have four numbers.
quad=$version
while [[ $(tr -cd . <<<"$quad" | wc -c) -lt 3 ]]; do quad+=.0; done
scr=${1:-}
arch=${2:-}
case $arch in
  i686) format=pei-i386 magic=010b kind=PE32 ;;
  x86_64) format=pei-x86-64 magic=020b kind=PE32+ ;;
  *) scr= ;;
esac
if [[ -z "$scr" || ! -f "$scr" ]]; then
  echo "usage: $0 PATH/TO/lumora.scr i686|x86_64" >&2
  exit 2
fi
objdump=$arch-w64-mingw32-objdump
for tool in "$objdump" wrestool strings od; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool not found (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() {
  echo "ok: $*"
}

# --- The executable.
headers=$("$objdump" -p "$scr" 2>&1 || true)
if grep -q "file format $format\$" <<<"$headers" && grep -q "^Magic[[:space:]]*${magic}[[:space:]]" <<<"$headers"; then
  pass "a $kind executable ($format)"
else
  fail "not a $kind executable: $(grep -E 'file format|^Magic' <<<"$headers" | tr -s '\t\n' '  ')"
fi
if grep -q "^Subsystem[[:space:]]*00000002" <<<"$headers"; then
  pass "Windows GUI subsystem"
else
  fail "not the Windows GUI subsystem: $(grep '^Subsystem' <<<"$headers")"
fi

# --- Imports: DLLs of Windows itself only.
system_dlls='kernel32|user32|gdi32|comdlg32|advapi32|comctl32|shell32|uxtheme|msvcrt|ucrtbase|ole32|oleaut32|shlwapi|shcore|imm32|version|winmm|dwmapi|api-ms-win-[a-z0-9-]+'
mapfile -t dlls < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
foreign=()
for dll in "${dlls[@]}"; do
  [[ $dll =~ ^($system_dlls)\.dll$ ]] || foreign+=("$dll")
done
if ((${#dlls[@]} == 0)); then
  fail "no DLL imports found"
elif ((${#foreign[@]})); then
  fail "imports DLLs that are not part of Windows: ${foreign[*]}"
else
  pass "imports only system DLLs: ${dlls[*]}"
fi

# --- Code: the vertex sine is the program's own integer arithmetic, so no
# x87 sine or cosine instruction is in the file (nor any of the library's).
trig=$("$objdump" -d --no-show-raw-insn "$scr" | grep -cP '\t(fsin|fcos|fsincos)\b' || true)
if [[ $trig == 0 ]]; then
  pass "no FSIN, FCOS or FSINCOS instruction in the code"
else
  fail "$trig FSIN, FCOS or FSINCOS instructions in the code"
fi

# --- Resources.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
resources=$(wrestool -l "$scr" 2>&1 || true)
has_resource() {
  grep -q -- "--type=$1 --name=$2 " <<<"$resources"
}

# String 1 sits in string block 1 (ids 0-15), second of its 16 entries; each
# entry is a UTF-16 length and that many UTF-16 units.
string1=
if has_resource 6 1; then
  wrestool -x --raw --type=6 --name=1 "$scr" >"$tmp/strings.bin" 2>/dev/null || true
  read -r -a words <<<"$(od -An -v -tu2 "$tmp/strings.bin" | tr -s ' \n' '  ')"
  at=0
  at=$((at + 1 + ${words[0]:-0}))
  length=${words[$at]:-0}
  for ((i = 1; i <= length; i++)); do
    unit=${words[$((at + i))]:-0}
    if ((unit >= 32 && unit < 127)); then
      # shellcheck disable=SC2059  # an octal escape made from the unit
      string1+=$(printf "\\$(printf '%03o' "$unit")")
    else
      string1+='?'
    fi
  done
fi
if [[ $string1 == Lumora ]]; then
  pass "string 1 is \"Lumora\""
else
  fail "string 1 is \"$string1\", not \"Lumora\""
fi

if has_resource 14 1 && grep -q -- "--type=3 " <<<"$resources"; then
  pass "icon group 1 with $(grep -c -- '--type=3 ' <<<"$resources") icon image(s)"
else
  fail "no icon group 1 with icon images"
fi

if has_resource 16 1; then
  wrestool -x --raw --type=16 --name=1 "$scr" >"$tmp/version.bin" 2>/dev/null || true
  version_strings=$(strings -el -n 1 "$tmp/version.bin")
  wrong=()
  while IFS='|' read -r name want; do
    got=$(grep -A1 -x "$name" <<<"$version_strings" | tail -n 1)
    [[ $got == "$want" ]] || wrong+=("$name '$got', expected '$want';")
  done <<VALUES
ProductName|Lumora
ProductVersion|$version
FileVersion|$version
CompanyName|The Lumora developers
LegalCopyright|Copyright (c) 2026 The Lumora developers, MIT licence
FileDescription|Lumora screen saver
VALUES
  # The fixed part: after the signature 0xFEEF04BD and the structure
  # version, FILEVERSION as two 32-bit words, each with its high half first.
  read -r -a fixed <<<"$(od -An -v -tx4 "$tmp/version.bin" | tr -s ' \n' '  ')"
  numbers=
  for ((i = 0; i < ${#fixed[@]}; i++)); do
    if [[ ${fixed[$i]} == feef04bd ]]; then
      ms=$((16#${fixed[$((i + 2))]:-0})) ls=$((16#${fixed[$((i + 3))]:-0}))
      numbers=$((ms >> 16)).$((ms & 0xffff)).$((ls >> 16)).$((ls & 0xffff))
      break
    fi
  done
  [[ $numbers == "$quad" ]] || wrong+=("FILEVERSION $numbers, expected $quad")
  if ((${#wrong[@]} == 0)); then
    pass "version information: Lumora $version ($quad), by The Lumora developers"
  else
    fail "version information: ${wrong[*]}"
  fi
else
  fail "no version information"
fi

if has_resource 24 1; then
  wrestool -x --raw --type=24 --name=1 "$scr" >"$tmp/manifest.xml" 2>/dev/null || true
  missing=()
  grep -q 'PerMonitorV2' "$tmp/manifest.xml" || missing+=("PerMonitorV2 DPI awareness")
  grep -q 'Microsoft.Windows.Common-Controls' "$tmp/manifest.xml" &&
    grep -q 'version="6\.' "$tmp/manifest.xml" || missing+=("common controls 6")
  grep -qi '<activeCodePage[^>]*>UTF-8<' "$tmp/manifest.xml" || missing+=("UTF-8 active code page")
  grep -q "<assemblyIdentity [^>]*version=\"$quad\"" "$tmp/manifest.xml" || missing+=("the version $quad")
  if ((${#missing[@]})); then
    fail "the manifest lacks: ${missing[*]}"
  else
    pass "manifest: version $quad, PerMonitorV2, common controls 6, UTF-8 code page"
  fi
else
  fail "no manifest (resource 24/1)"
fi

if ((failures)); then
  echo "check_scr: $failures check(s) of $scr failed"
  exit 1
fi
echo "check_scr: $scr passes"
