#!/usr/bin/env bash
# Installs what Lumora needs on Debian 12, in two sets:
#
#   run   what building lumora, lumora-config and lumora-idle needs (the
#         compiler and build tools, Qt 6, FreeType and fontconfig with a
#         Times-compatible font, the X11 headers with MIT-SHM's, RandR's,
#         Xinerama's and MIT-SCREEN-SAVER's; for the idle watch
#         libwayland-client with wayland-scanner, the idle protocols' XML of
#         wayland-protocols and plasma-wayland-protocols, sd-bus of libsystemd,
#         and the headers of the X-Resource extension; file, which CPack uses
#         to make the Debian package), and what scripts/run.sh uses on a
#         machine without a display: the virtual X server, xdpyinfo and
#         xdotool to drive it, ImageMagick for the screenshot and ps to see
#         the program end;
#   test  what the test command and the release add: GoogleTest and Google
#         Benchmark; openbox, a nested X server with two monitors (Xephyr),
#         XScreenSaver (whose list of display modes lumora
#         --add-to-xscreensaver is tested on), Weston and Xwayland (the
#         Wayland session the full-screen run is tested in); the sessions
#         lumora --idle is tested in: Mutter, KWin and sway, each on its own
#         D-Bus session (dbus-daemon), with what drives them (wtype for sway,
#         Python's D-Bus for Mutter's remote desktop and a stand-in session
#         manager, xhost); what the package test needs (lintian, xmllint,
#         desktop-file-validate and appstreamcli for the desktop entries and
#         the metainfo); mate-screensaver with a D-Bus session and
#         xsecurelock, the hosts the hack is tested in, and xset and xrdb
#         from x11-xserver-utils (the X server's own saver, xsecurelock's
#         reading of ~/.xscreensaver); clang with its fuzzer runtime for the
#         settings file fuzzer; the lint pass's tools (clang-format and
#         clang-tidy, python3 and shellcheck); git, which the release reads
#         the commit with; mingw-w64, wine64 and wine32
#         for the Windows build and its tests, icoutils to read its
#         resources; NSIS for the setup program and zip for the release;
#         locales, whose sources the clock test builds a locale from, and a
#         small CJK font (fonts-wqy-microhei) that draws the characters of
#         that clock the clock's face lacks.
#         wine32 runs the 32-bit program in a 64-bit prefix and comes from
#         the i386 architecture, which is added to dpkg for it; on a machine
#         that runs no 32-bit code (see i686_runs in scripts/wine-lib.sh)
#         neither is, and the test command skips the i686 runs. For the
#         arm64 build (scripts/build-arm64.sh): Debian's cross compiler,
#         qemu-user to run its programs, and the arm64 packages of Qt 6, the
#         X11 libraries, FreeType and fontconfig beside the machine's own,
#         for which the arm64 architecture is added to dpkg; the same for
#         the armhf build (32-bit ARM) with the armhf architecture (on amd64
#         only; elsewhere the test command skips both ARM builds).
#
#   install-deps.sh [run|test]          installs what is missing: run the run
#                                       set, test (the default) both sets
#   install-deps.sh --print run|test    prints the packages of that set alone,
#                                       one a line, as this machine would get
#                                       them; installs nothing
#   install-deps.sh --dry-run [run|test]
#                                       says what it would do and prints each
#                                       command it would run; runs none
#
# Only packages that are missing are installed, so a second run takes a
# moment. First one line says how many of the sets' packages are missing and
# whether it asks for sudo (when not run as root); after apt's lists are
# updated (and the i386 architecture added), and before it installs, another
# says how many packages apt installs: the missing ones and everything they
# need. That number is known only then: before the update apt may not know
# the packages or their current dependencies, and before i386 is added it
# knows no i386 package.
# LUMORA_I686_RUNS=yes|no answers whether this machine runs 32-bit code
# instead of the probe; the test of the sets uses it to see both kinds of
# machine.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

run_set=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxss-dev
  libwayland-dev wayland-protocols plasma-wayland-protocols libsystemd-dev libxres-dev
  xvfb x11-utils xdotool imagemagick procps file
)

test_set=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xauth openbox xserver-xephyr
  lintian libxml2-utils xscreensaver weston xwayland
  desktop-file-utils appstream mate-screensaver dbus-daemon xsecurelock x11-xserver-utils
  mutter kwin-wayland sway wtype python3-dbus python3-gi
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 icoutils
  nsis zip unzip
  locales fonts-wqy-microhei
  clang libclang-rt-14-dev
  clang-format clang-tidy shellcheck python3 git
)

# The ARM cross builds (scripts/build-arm64.sh): the compilers, qemu, and
# each architecture's packages of what the programs link: the libraries of
# the run set, taken from it so that the two cannot drift apart.
arm_set=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user)
for arch in arm64 armhf; do
  for p in "${run_set[@]}"; do
    if [[ $p == lib*-dev || $p == qt6-base-dev ]]; then
      arm_set+=("$p:$arch")
    fi
  done
done

usage() {
  echo "usage: install-deps.sh [run|test] | --print run|test | --dry-run [run|test]" >&2
  exit 2
}

action=install
set_name="test"
case ${1:-} in
  --print)
    action=print
    [[ $# == 2 ]] || usage
    set_name=$2
    ;;
  --dry-run)
    action=dry-run
    (($# <= 2)) || usage
    set_name=${2:-test}
    ;;
  *)
    (($# <= 1)) || usage
    set_name=${1:-test}
    ;;
esac
[[ $set_name == run || $set_name == test ]] || usage

# i386_wanted: whether wine32 and with it the i386 architecture belong to the
# test set here: on amd64 only, and only where the kernel runs 32-bit code.
# Otherwise prints why not.
i386_wanted() {
  if [[ $(dpkg --print-architecture 2>/dev/null || true) != amd64 ]]; then
    echo "this is no amd64 machine"
    return 1
  fi
  case ${LUMORA_I686_RUNS:-} in
    yes) return 0 ;;
    no)
      echo "this machine runs no 32-bit code (LUMORA_I686_RUNS=no)"
      return 1
      ;;
  esac
  # shellcheck source=scripts/wine-lib.sh
  source "$here/wine-lib.sh"
  i686_runs
}

with_i386=false
with_arm=false
if [[ $set_name == test ]]; then
  if why_not_i386=$(i386_wanted); then
    with_i386=true
    test_set+=(wine32:i386)
  else
    echo "install-deps: no wine32 and no i386 architecture: $why_not_i386; the test command skips the i686 runs" >&2
  fi
  if [[ $(dpkg --print-architecture 2>/dev/null || true) == amd64 ]]; then
    with_arm=true
    test_set+=("${arm_set[@]}")
  else
    echo "install-deps: no ARM cross builds: this is no amd64 machine; the test command skips them" >&2
  fi
fi

if [[ $action == print ]]; then
  if [[ $set_name == run ]]; then
    printf '%s\n' "${run_set[@]}"
  else
    printf '%s\n' "${test_set[@]}"
  fi
  exit 0
fi

packages=("${run_set[@]}")
sets="run set"
if [[ $set_name == test ]]; then
  packages+=("${test_set[@]}")
  sets="run and test sets"
fi

# installed PACKAGE[:ARCH]: the package is installed for ARCH, by default
# this machine's own architecture (or for all). With the i386 architecture
# added, dpkg knows a package once per architecture.
native=$(dpkg --print-architecture 2>/dev/null || true)
installed() {
  local name=${1%%:*} arch=$native
  [[ $1 != *:* ]] || arch=${1#*:}
  # grep reads to the end (no -q): under pipefail, a dpkg-query cut short by
  # an early exit would fail the pipe.
  dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null |
    grep -E "^($arch|all) install ok installed\$" >/dev/null
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages of the $sets are installed"
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi

sudo_cmd=()
how=
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: not root and sudo is missing; install as root: ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
  how="; it asks for sudo, as you are not root"
fi

# The foreign architectures the test set needs that dpkg does not have yet.
foreign=$(dpkg --print-foreign-architectures 2>/dev/null || true)
add_archs=()
if $with_i386 && ! grep -qx i386 <<<"$foreign"; then
  add_archs+=(i386)
fi
for arch in arm64 armhf; do
  if $with_arm && ! grep -qx "$arch" <<<"$foreign"; then
    add_archs+=("$arch")
  fi
done

echo "install-deps: ${#missing[@]} of the ${#packages[@]} packages of the $sets are missing$how"

# do_run COMMAND...: runs a command, or with --dry-run prints it.
do_run() {
  if [[ $action == dry-run ]]; then
    echo "install-deps: would run:$(printf ' %q' "$@")"
  else
    "$@"
  fi
}

for arch in "${add_archs[@]}"; do
  case $arch in
    i386) echo "install-deps: adding the i386 architecture to dpkg for wine32" ;;
    *) echo "install-deps: adding the $arch architecture to dpkg for the $arch build" ;;
  esac
  do_run "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
done
do_run "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q

# How many packages apt installs, with everything they need, as apt itself
# works it out from the lists it has now (apt-get simulates as any user).
total=
if simulated=$(apt-get -s -q install --no-install-recommends "${missing[@]}" </dev/null 2>&1); then
  total=$(grep -c '^Inst ' <<<"$simulated" || true)
fi
if [[ -n $total && $action == dry-run ]]; then
  echo "install-deps: by apt's lists as they are now, installing $total packages: the ${#missing[@]} missing and what they need"
elif [[ -n $total ]]; then
  echo "install-deps: installing $total packages: the ${#missing[@]} missing and what they need"
elif [[ $action == dry-run ]]; then
  echo "install-deps: apt's lists here do not resolve them yet$( ((${#add_archs[@]} == 0)) || echo " (no ${add_archs[*]} package before the architecture is added)"): the number comes after the update"
else
  echo "install-deps: apt cannot resolve the missing packages: $(grep -m1 '^E:' <<<"$simulated" || true)" >&2
fi
# The packages downloaded for this install are removed once installed (as
# apt, not apt-get, does by default): about 0.9 GB for both sets.
do_run "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q -o DPkg::Lock::Timeout=600 -o APT::Keep-Downloaded-Packages=false \
  --no-install-recommends "${missing[@]}" </dev/null
