#!/usr/bin/env bash
# Builds the release of the committed sources (HEAD, exported with git
# archive into a fresh folder, so nothing of the working tree gets in) into
# dist/ (LUMORA_DIST_DIR chooses another folder):
#
#   lumora_VERSION_amd64.deb      the Debian package
#   lumora_VERSION_arm64.deb      the same for 64-bit ARM (Raspberry Pi OS
#                                 arm64), cross-built (scripts/build-arm64.sh)
#   LumoraSetup-VERSION.exe       the setup program for 32- and 64-bit Windows
#   lumora-VERSION-windows.zip    x86/ and x64/, each lumora.scr with
#                                 lumora_readme.txt beside it; LICENSE and
#                                 INSTALL.txt (the texts with CRLF line ends)
#   SHA256SUMS                    the SHA-256 of the four
#
#   release.sh [--check]
#
# VERSION is project(VERSION) of CMakeLists.txt. The binaries are stripped
# and reproducible: every time in them is SOURCE_DATE_EPOCH, the time of the
# last commit, and no path of the build reaches them, so two runs on the same
# commit give the same bytes. --check proves it: it builds everything twice,
# each time from its own export in a folder of its own, the second time in
# another time zone and with another umask, and fails unless the two give
# byte-identical files; the first run's files go to dist/.
# LUMORA_JOBS sets the number of parallel compile jobs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=${LUMORA_DIST_DIR:-$root/dist}
check=false
case ${1:-} in
  --check) check=true ;;
  '') ;;
  *)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac

version=$(git -C "$root" show HEAD:CMakeLists.txt |
  sed -n 's/^project([A-Za-z]* VERSION \([0-9][0-9.]*\).*/\1/p')
if [[ ! $version =~ ^[0-9]+(\.[0-9]+){0,3}$ ]]; then
  echo "release: no project(... VERSION x.y) in CMakeLists.txt of HEAD" >&2
  exit 1
fi
# Windows version resources have four numbers.
vi_version=$version
while [[ $(tr -cd . <<<"$vi_version" | wc -c) -lt 3 ]]; do vi_version+=.0; done
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH

deb=lumora_${version}_amd64.deb
deb_arm64=lumora_${version}_arm64.deb
setup=LumoraSetup-$version.exe
zip=lumora-$version-windows.zip
artifacts=("$deb" "$deb_arm64" "$setup" "$zip" SHA256SUMS)

for tool in cmake ninja cpack dpkg-deb makensis zip git sha256sum \
  i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$tool" >/dev/null; then
    echo "release: $tool not found (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done
if [[ -n $(git -C "$root" status --porcelain --untracked-files=no) ]]; then
  echo "release: note: the working tree has uncommitted changes; the release is built from HEAD without them"
fi

# Only when LUMORA_JOBS is set and not empty.
jobs=(${LUMORA_JOBS:+-j "$LUMORA_JOBS"})

work=$(mktemp -d "${TMPDIR:-/tmp}/lumora-release.XXXXXX")
trap 'rm -rf "$work"' EXIT

# stamp DIR: every file and folder under DIR gets the commit's time, files
# mode 644 (programs 755), folders 755: nothing of this machine or this
# moment stays in an archive made of DIR.
stamp() {
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -exec chmod 644 {} +
  find "$1" -type f \( -name '*.scr' -o -name '*.exe' \) -exec chmod 755 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# crlf FILE OUT: a text file with Windows line ends, for Notepad.
crlf() {
  sed 's/\r$//; s/$/\r/' "$1" >"$2"
}

# repack CPACK-DEB OUT-DEB: the package CPack made (with the dependencies
# dpkg-shlibdeps finds) packed again by dpkg-deb with every time set to
# SOURCE_DATE_EPOCH, the files in name order and owned by root.
repack() {
  local unpacked
  unpacked=$(mktemp -d "$work/deb.XXXXXX")
  dpkg-deb -R "$1" "$unpacked"
  chmod -R u+rwX,go+rX,go-w "$unpacked"
  find "$unpacked" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$unpacked" "$2" >/dev/null
}

# build OUT: builds the five artifacts into the folder OUT.
build() {
  local out=$1 tree
  tree=$(mktemp -d "$work/tree.XXXXXX")
  mkdir -p "$tree/src" "$out"
  git -C "$root" archive --format=tar HEAD | tar -x -C "$tree/src"
  local src=$tree/src
  local common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_RELEASE=ON
    -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF)

  echo "release: building the Linux program in $tree"
  cmake -S "$src" -B "$tree/linux" "${common[@]}" >"$tree/linux.log"
  cmake --build "$tree/linux" "${jobs[@]}" >>"$tree/linux.log"
  (cd "$tree/linux" && cpack -G DEB -B "$tree/cpack" >>"$tree/linux.log")
  repack "$tree/cpack/$deb" "$out/$deb"

  # The icons are drawn at build time by a program of the build, which the
  # emulator runs.
  echo "release: building the Linux program for arm64"
  cmake -S "$src" -B "$tree/arm64" "${common[@]}" \
    "-DCMAKE_TOOLCHAIN_FILE=$src/cmake/toolchains/linux-aarch64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=qemu-aarch64 >"$tree/arm64.log"
  cmake --build "$tree/arm64" "${jobs[@]}" >>"$tree/arm64.log"
  (cd "$tree/arm64" && cpack -G DEB -B "$tree/cpack-arm64" >>"$tree/arm64.log")
  repack "$tree/cpack-arm64/$deb_arm64" "$out/$deb_arm64"

  local arch
  for arch in i686 x86_64; do
    echo "release: building lumora.scr for $arch"
    cmake -S "$src" -B "$tree/win-$arch" "${common[@]}" -DLUMORA_BACKEND=win32 \
      "-DCMAKE_TOOLCHAIN_FILE=$src/cmake/toolchains/mingw-$arch.cmake" >"$tree/win-$arch.log"
    cmake --build "$tree/win-$arch" "${jobs[@]}" >>"$tree/win-$arch.log"
  done

  # The tree of the zip, which the setup program takes its files from too.
  local stage=$tree/stage
  mkdir -p "$stage/x86" "$stage/x64"
  cp "$tree/win-i686/lumora.scr" "$stage/x86/"
  cp "$tree/win-x86_64/lumora.scr" "$stage/x64/"
  # Every text for Windows has Windows line ends.
  crlf "$src/lumora_readme.txt" "$stage/x86/lumora_readme.txt"
  crlf "$src/lumora_readme.txt" "$stage/x64/lumora_readme.txt"
  crlf "$src/LICENSE" "$stage/LICENSE"
  crlf "$src/data/windows/INSTALL.txt" "$stage/INSTALL.txt"
  sed -i "s/LumoraSetup-VERSION.exe/$setup/" "$stage/INSTALL.txt"
  stamp "$stage"
  # Entries in a fixed order; zip stores local time, so UTC it is, and -X
  # leaves out the extra fields with the owner and further times.
  (cd "$stage" && TZ=UTC zip -X -9 -q "$out/$zip" LICENSE INSTALL.txt \
    x86/ x86/lumora.scr x86/lumora_readme.txt x64/ x64/lumora.scr x64/lumora_readme.txt)

  echo "release: building the setup program"
  cp "$stage/x86/lumora_readme.txt" "$stage/lumora_readme.txt"
  stamp "$stage"
  makensis -V2 -NOCD "-DVERSION=$version" "-DVI_VERSION=$vi_version" "-DSTAGE=$stage" \
    "-DICON=$src/src/app/main/win32/lumora.ico" "-DLICENSE_FILE=$stage/LICENSE" \
    "-DOUTFILE=$out/$setup" "$src/data/windows/lumora.nsi" >"$tree/nsis.log"

  (cd "$out" && sha256sum "$deb" "$deb_arm64" "$setup" "$zip" >SHA256SUMS)
}

mkdir -p "$dist"
if $check; then
  build "$work/first"
  echo "release: building everything a second time, in another folder, time zone and umask"
  (umask 077 && TZ=Pacific/Chatham LC_ALL=C build "$work/second")
  differ=()
  for file in "${artifacts[@]}"; do
    cmp -s "$work/first/$file" "$work/second/$file" || differ+=("$file")
  done
  if ((${#differ[@]})); then
    echo "release: NOT reproducible: two builds of $(git -C "$root" rev-parse --short HEAD) differ in: ${differ[*]}"
    diff "$work/first/SHA256SUMS" "$work/second/SHA256SUMS" || true
    exit 1
  fi
  echo "release: reproducible: two builds gave byte-identical files"
  from=$work/first
else
  build "$work/out"
  from=$work/out
fi
for file in "${artifacts[@]}"; do
  rm -f "$dist/$file"
  cp "$from/$file" "$dist/$file"
done
echo "release: $version in $dist:"
(cd "$dist" && cat SHA256SUMS)
