#!/usr/bin/env bash
# Installs what building, running and testing Lumora needs on Debian 12:
# the compiler and build tools, Qt 6, FreeType and fontconfig with a
# Times-compatible font, GoogleTest and Google Benchmark, and the virtual X
# server with the tools the end-to-end tests drive it with (and the X11
# headers the program and two of those tools are built with, RandR's and
# Xinerama's for the monitors), and a nested
# X server with two monitors; what the package test needs (file for CPack,
# lintian, xmllint); XScreenSaver, whose list of display modes lumora
# --add-to-xscreensaver is tested on; Weston and Xwayland, the Wayland session
# the full-screen run is tested in; clang with its fuzzer runtime for the
# settings file fuzzer; mingw-w64, wine64 and wine32 for the Windows build and
# its tests (wine32 runs the 32-bit program in a 64-bit prefix; it needs the
# i386 architecture, which is added to dpkg first where it is missing),
# icoutils to read its resources; NSIS for the setup program and zip for the
# release. Only packages that are missing are installed, so a second run takes
# a moment.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick libx11-dev libxext-dev openbox
  libxrandr-dev libxinerama-dev xserver-xephyr
  file lintian libxml2-utils xscreensaver weston xwayland
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 icoutils
  nsis zip unzip
  clang libclang-rt-14-dev
)

# The 32-bit wine loader comes from the i386 architecture; on a machine of
# another architecture there is none to add.
add_i386=false
if [[ $(dpkg --print-architecture 2>/dev/null || true) == amd64 ]]; then
  packages+=(wine32:i386)
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    add_i386=true
  fi
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages are installed"
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: not root and sudo is missing; install as root: ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if $add_i386; then
  echo "install-deps: adding the i386 architecture for wine32"
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" </dev/null
