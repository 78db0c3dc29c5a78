#!/usr/bin/env bash
# Checks the files of a release (scripts/release.sh) without running them:
#   - SHA256SUMS matches the four files;
#   - the zip holds exactly LICENSE, INSTALL.txt and x86/ and x64/, each with
#     lumora.scr and lumora_readme.txt; each lumora.scr passes the structure
#     check for its architecture and carries no debug information; the
#     readme and the licence are those of the sources, and every text has
#     Windows line ends (CR LF) for Notepad;
#   - each Debian package (amd64 and arm64) has the version of CMakeLists.txt,
#     its architecture, the copyright file with the licence, stripped programs
#     for its processor (those for amd64 without an x87 sine or cosine
#     instruction: the vertex sine is the program's own arithmetic), and
#     lintian reports no error;
#   - the setup program is a 32-bit Windows GUI program (it must run on
#     32-bit Windows too) whose version information names the version, the
#     maker The Lumora developers and itself as Lumora setup.
#
#   artifacts_check.sh DIST-DIR
#
# What it unpacks and its logs go to $LUMORA_E2E_OUT/release-files (default
# ./e2e-out/release-files).
# Exit status: 0 when every check passes, 1 when one fails, 2 on bad usage.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
export TEST_NAME=release-files
# shellcheck source=tests/e2e/check_lib.sh
source "$root/tests/e2e/check_lib.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"

dist=${1:-}
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
deb=lumora_${version}_amd64.deb
deb_arm64=lumora_${version}_arm64.deb
setup=LumoraSetup-$version.exe
zip=lumora-$version-windows.zip
if [[ -z "$dist" || ! -f "$dist/SHA256SUMS" ]]; then
  echo "usage: $0 DIST-DIR (a folder made by scripts/release.sh)" >&2
  exit 2
fi
E2E_OUT=${LUMORA_E2E_OUT:-$PWD/e2e-out}/$TEST_NAME
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"

# windows_text FILE: every line of FILE ends in CR LF, the last one too (a
# line that grep sees empty, or ending in anything but CR, has a bare LF).
windows_text() {
  [[ -s $1 ]] && ! grep -q -e $'[^\r]$' -e '^$' "$1" &&
    [[ $(tail -c 2 "$1" | od -An -tx1 | tr -d ' ') == 0d0a ]]
}

# --- SHA256SUMS
if (cd "$dist" && sha256sum --quiet -c SHA256SUMS) >"$E2E_OUT/sums.txt" 2>&1 &&
  [[ $(awk '{print $2}' "$dist/SHA256SUMS" | sort | tr '\n' ' ') == "$(printf '%s\n' "$deb" "$deb_arm64" "$setup" "$zip" | sort | tr '\n' ' ')" ]]; then
  pass "SHA256SUMS lists and matches $deb, $deb_arm64, $setup and $zip"
else
  fail "SHA256SUMS does not match the files: $(tr '\n' ' ' <"$E2E_OUT/sums.txt") ($(awk '{print $2}' "$dist/SHA256SUMS" | tr '\n' ' '))"
fi

# --- The zip
expected='LICENSE
INSTALL.txt
x86/
x86/lumora.scr
x86/lumora_readme.txt
x64/
x64/lumora.scr
x64/lumora_readme.txt'
listing=$(unzip -Z1 "$dist/$zip" 2>&1 || true)
if [[ $listing == "$expected" ]]; then
  pass "the zip holds: $(tr '\n' ' ' <<<"$listing")"
else
  fail "the zip holds: $(tr '\n' ' ' <<<"$listing"), expected: $(tr '\n' ' ' <<<"$expected")"
fi
mkdir "$E2E_OUT/zip"
unzip -q "$dist/$zip" -d "$E2E_OUT/zip"
for entry in x86:i686 x64:x86_64; do
  folder=${entry%%:*} arch=${entry#*:}
  scr=$E2E_OUT/zip/$folder/lumora.scr
  if bash "$root/tests/scr_check/check_scr.sh" "$scr" "$arch" >"$E2E_OUT/check-$arch.txt" 2>&1; then
    pass "$folder/lumora.scr passes the structure check for $arch"
  else
    fail "$folder/lumora.scr fails the structure check for $arch:"
    grep -v '^ok:' "$E2E_OUT/check-$arch.txt" | sed 's/^/    /'
  fi
  if "$arch-w64-mingw32-objdump" -h "$scr" 2>/dev/null | grep -q '\.debug'; then
    fail "$folder/lumora.scr carries debug information ($(stat -c %s "$scr") bytes)"
  else
    pass "$folder/lumora.scr is stripped ($(stat -c %s "$scr") bytes)"
  fi
  readme=$E2E_OUT/zip/$folder/lumora_readme.txt
  if [[ -f $readme ]] && cmp -s <(tr -d '\r' <"$readme") "$root/lumora_readme.txt"; then
    pass "$folder/lumora_readme.txt is the readme of the sources"
  else
    fail "$folder/lumora_readme.txt is not the readme of the sources"
  fi
done
if [[ -f "$E2E_OUT/zip/LICENSE" ]] && diff -q <(tr -d '\r' <"$E2E_OUT/zip/LICENSE") "$root/LICENSE" >/dev/null; then
  pass "LICENSE is the licence of the sources"
else
  fail "LICENSE is missing or not the licence of the sources"
fi
not_windows=()
for text in x86/lumora_readme.txt x64/lumora_readme.txt LICENSE INSTALL.txt; do
  windows_text "$E2E_OUT/zip/$text" || not_windows+=("$text")
done
if ((${#not_windows[@]} == 0)); then
  pass "every text of the zip has CR LF line ends"
else
  fail "texts of the zip without CR LF line ends: ${not_windows[*]}"
fi
if grep -qF "$setup" "$E2E_OUT/zip/INSTALL.txt" 2>/dev/null; then
  pass "INSTALL.txt names $setup"
else
  fail "INSTALL.txt does not name $setup"
fi

# --- The Debian packages
for entry in "$deb:amd64:x86-64" "$deb_arm64:arm64:ARM aarch64"; do
  IFS=: read -r package arch machine <<<"$entry"
  package_version=$(dpkg-deb -f "$dist/$package" Version 2>&1 || true)
  package_arch=$(dpkg-deb -f "$dist/$package" Architecture 2>&1 || true)
  if [[ $package_version == "$version" && $package_arch == "$arch" ]]; then
    pass "$package has the version $version and the architecture $arch"
  else
    fail "$package has the version '$package_version' and the architecture '$package_arch', not $version and $arch"
  fi
  files=$E2E_OUT/deb-$arch
  mkdir "$files"
  dpkg-deb -x "$dist/$package" "$files"
  if grep -q '^License: Expat' "$files/usr/share/doc/lumora/copyright" 2>/dev/null &&
    grep -q 'Permission is hereby granted' "$files/usr/share/doc/lumora/copyright"; then
    pass "$package carries the licence in usr/share/doc/lumora/copyright"
  else
    fail "$package has no copyright file with the licence"
  fi
  for program in usr/bin/lumora usr/libexec/lumora/lumora-config usr/libexec/lumora/lumora-idle; do
    kind=$(file -b "$files/$program" 2>&1 || true)
    if [[ $kind == *ELF*", $machine,"* && $kind == *", stripped"* ]]; then
      pass "$arch $program is stripped $machine code"
    else
      fail "$arch $program: $kind"
    fi
    if [[ $arch == amd64 ]]; then
      trig=$(objdump -d --no-show-raw-insn "$files/$program" | grep -cP '\t(fsin|fcos|fsincos)\b' || true)
      if [[ $trig == 0 ]]; then
        pass "$arch $program has no FSIN, FCOS or FSINCOS instruction"
      else
        fail "$arch $program has $trig FSIN, FCOS or FSINCOS instructions"
      fi
    fi
  done
  expect_lintian_clean "$dist/$package"
done

# --- The setup program
headers=$(i686-w64-mingw32-objdump -p "$dist/$setup" 2>&1 || true)
if [[ $(pe_arch "$dist/$setup" || true) == i686 ]] && grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers"; then
  pass "$setup is a 32-bit Windows GUI program"
else
  fail "$setup is not a 32-bit Windows GUI program ($(pe_arch "$dist/$setup" || echo not PE))"
fi
versions=$(wrestool -x --raw --type=16 "$dist/$setup" 2>/dev/null | strings -el -n 1)
wrong=()
while IFS='|' read -r name want; do
  got=$(grep -A1 -x "$name" <<<"$versions" | tail -n 1)
  [[ $got == "$want" ]] || wrong+=("$name is '$got', expected '$want';")
done <<EOF
ProductVersion|$version
FileDescription|Lumora setup
CompanyName|The Lumora developers
LegalCopyright|Copyright (c) 2026 The Lumora developers, MIT licence
EOF
if ((${#wrong[@]} == 0)); then
  pass "$setup names Lumora setup $version by The Lumora developers"
else
  fail "$setup's version information: ${wrong[*]}"
fi

finish
