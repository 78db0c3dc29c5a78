#!/usr/bin/env bash
# Installs what Lumora needs on Debian 12, in two sets:
#
#   run   what building lumora, lumora-config and lumora-idle needs (the
#         compiler and build tools, Qt 6, FreeType and fontconfig with a
#         Times-compatible font, the X11 headers with MIT-SHM's, RandR's and
#         Xinerama's; for the idle watch libwayland-client with wayland-scanner,
#         the idle protocols' XML of wayland-protocols and
#         plasma-wayland-protocols, sd-bus of libsystemd, and the headers of
#         the MIT-SCREEN-SAVER and X-Resource extensions), and what
#         scripts/run.sh uses on a machine without a display: the virtual X
#         server, xdpyinfo and xdotool to drive it, ImageMagick for the
#         screenshot and ps to see the program end;
#   test  what the test command and the release add: GoogleTest and Google
#         Benchmark; openbox, a nested X server with two monitors (Xephyr),
#         XScreenSaver (whose list of display modes lumora
#         --add-to-xscreensaver is tested on), Weston and Xwayland (the
#         Wayland session the full-screen run is tested in); the sessions
#         lumora --idle is tested in: Mutter, KWin and sway, each on its own
#         D-Bus session (dbus-daemon), with what drives them (wtype for sway,
#         Python's D-Bus for Mutter's remote desktop and a stand-in session
#         manager, xhost); what the package
#         test needs (file for CPack, lintian, xmllint); clang with its fuzzer
#         runtime for the settings file fuzzer; mingw-w64, wine64 and wine32
#         for the Windows build and its tests, icoutils to read its
#         resources; NSIS for the setup program and zip for the release.
#         wine32 runs the 32-bit program in a 64-bit prefix and comes from
#         the i386 architecture, which is added to dpkg for it; on a machine
#         that runs no 32-bit code (see i686_runs in scripts/wine-lib.sh)
#         neither is, and the test command skips the i686 runs.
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
# moment. Before it installs, one line says how many packages it installs and
# whether it asks for sudo (when not run as root).
# LUMORA_I686_RUNS=yes|no answers whether this machine runs 32-bit code
# instead of the probe; the test of the sets uses it to see both kinds of
# machine.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

run_set=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev
  libwayland-dev wayland-protocols plasma-wayland-protocols libsystemd-dev libxss-dev libxres-dev
  xvfb x11-utils xdotool imagemagick procps
)

test_set=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xauth openbox xserver-xephyr
  file lintian libxml2-utils xscreensaver weston xwayland
  mutter kwin-wayland sway wtype dbus-daemon python3-dbus python3-gi x11-xserver-utils
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 icoutils
  nsis zip unzip
  clang libclang-rt-14-dev
)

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
if [[ $set_name == test ]]; then
  if why_not_i386=$(i386_wanted); then
    with_i386=true
    test_set+=(wine32:i386)
  else
    echo "install-deps: no wine32 and no i386 architecture: $why_not_i386; the test command skips the i686 runs" >&2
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

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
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

add_i386=false
if $with_i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
  add_i386=true
fi

# How many packages apt will install with their dependencies, from the lists
# the machine has now (apt-get simulates as any user); unknown when those do
# not resolve them, as before the i386 architecture is added.
total=
if ! $add_i386; then
  total=$(apt-get -s -q install --no-install-recommends "${missing[@]}" </dev/null 2>/dev/null |
    grep -c '^Inst ') || total=
fi
if [[ -n $total ]] && ((total > 0)); then
  echo "install-deps: installing $total packages: the ${#missing[@]} of the $sets that are missing and what they need$how"
else
  echo "install-deps: installing the ${#missing[@]} packages of the $sets that are missing and what they need$how"
fi
if $add_i386; then
  echo "install-deps: adding the i386 architecture to dpkg for wine32"
fi

# do_run COMMAND...: runs a command, or with --dry-run prints it.
do_run() {
  if [[ $action == dry-run ]]; then
    echo "install-deps: would run:$(printf ' %q' "$@")"
  else
    "$@"
  fi
}

if $add_i386; then
  do_run "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
do_run "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
do_run "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" </dev/null
