# shellcheck shell=bash
# Helpers for running the Windows builds of Lumora under wine; sourced by
# scripts/wine-run.sh, scripts/test.sh and the Windows end-to-end tests.
# Every prefix is a 64-bit one (WINEARCH=win64): the x86_64 build runs in it
# through wine64, the i686 build through wine32's loader (WoW64), each
# architecture in a prefix of its own.
#
#   wine_find [ARCH]         finds the loaders and the server (ARCH i686 or
#                            x86_64, the default); sets WINE to ARCH's loader
#   wine_start PREFIX [ARCH] sets up the wine prefix PREFIX (created once, on
#                            first use) and keeps its wine server running
#                            between runs
#   wine_run PROGRAM...      runs a Windows program in that prefix
#   wine_stop                ends that prefix's wine server
#   i686_runs                tells whether this machine runs 32-bit code at all
#   pe_arch FILE             prints the architecture of a Windows program
#
# A cold wine start costs seconds (the first, which creates the prefix, half a
# minute): the server is started persistent (`wineserver -p`) so that the next
# program finds it running. It ends by itself after LUMORA_WINE_LINGER seconds
# (default 600) without a client, so an interrupted run leaves nothing behind.
#
# A new prefix takes 1.3 GB, almost all of it the DLLs and programs wine
# copies from its installation. With LUMORA_WINE_TEMPLATE set, wine_start
# makes that folder once as a pristine prefix that nothing runs in, and every
# new prefix as a copy of it in a moment whose DLLs, programs and the other
# files wine only reads are hard links to the template's (a few MB each); the
# registry, the profiles and the other files a run writes are copies of their
# own. Wine replaces its registry files rather than writing into them. Where
# links cannot be made (another file system), the prefix is set up as
# without a template.

# wine_find [ARCH]: sets WINE64 and WINESERVER to the 64-bit loader and the
# server, and WINE to the loader of ARCH's programs (wine32's for i686);
# returns 1 with a message when one of them is not installed.
wine_find() {
  local arch=${1:-x86_64}
  WINE64=$(command -v wine64 2>/dev/null || true)
  if [[ -z "$WINE64" && -x /usr/lib/wine/wine64 ]]; then
    WINE64=/usr/lib/wine/wine64
  fi
  # Debian's wineserver wrapper puts its own -p0 before the options.
  if [[ -x /usr/lib/wine/wineserver64 ]]; then
    WINESERVER=/usr/lib/wine/wineserver64
  else
    WINESERVER=$(command -v wineserver 2>/dev/null || true)
  fi
  if [[ -z "$WINE64" || -z "$WINESERVER" ]]; then
    echo "wine64 is not installed (scripts/install-deps.sh installs it)" >&2
    return 1
  fi
  case $arch in
    x86_64) WINE=$WINE64 ;;
    i686)
      # Debian's `wine` falls back to wine64 when wine32 is missing; the
      # 32-bit loader itself is asked for here.
      WINE=
      if [[ -x /usr/lib/wine/wine ]]; then
        WINE=/usr/lib/wine/wine
      elif command -v wine32 >/dev/null 2>&1; then
        WINE=$(command -v wine32)
      fi
      if [[ -z "$WINE" ]]; then
        echo "wine32 is not installed (scripts/install-deps.sh installs it)" >&2
        return 1
      fi
      ;;
    *)
      echo "wine_find: unknown architecture '$arch' (i686 or x86_64)" >&2
      return 1
      ;;
  esac
}

# i686_runs: returns 0 when this machine runs 32-bit x86 programs, which wine
# needs for the i686 build; otherwise prints why not and returns 1. It runs a
# static i386 Linux program of 96 bytes, written here, that only exits with
# status 42: a kernel without 32-bit support refuses to start it.
i686_runs() {
  local probe status=0 said
  probe=$(mktemp "${TMPDIR:-/tmp}/lumora-i386-probe.XXXXXX") || return 1
  # ELF header, one loadable segment at 0x08048000, then the code at 0x08048054:
  # mov ebx, 42; mov eax, 1 (exit); int 0x80.
  printf '%b' \
    '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
    '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
    '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00' \
    '\x00\x00\x00\x00' \
    '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' \
    '\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' \
    '\xbb\x2a\x00\x00\x00\xb8\x01\x00\x00\x00\xcd\x80' >"$probe"
  chmod +x "$probe"
  said=$("$probe" 2>&1) || status=$?
  rm -f "$probe"
  if ((status == 42)); then
    return 0
  fi
  # The shell's message names the probe's path first: keep what follows it.
  said=$(tr '\n' ' ' <<<"${said##*"$probe": }" | sed 's/ *$//')
  echo "this kernel does not run 32-bit x86 programs (a static i386 program of 96 bytes ended with status $status${said:+: $said})"
  return 1
}

# pe_arch FILE: prints i686 or x86_64, the architecture of the Windows program
# FILE, from the magic number of its PE optional header; returns 1 for
# anything else.
pe_arch() {
  local pe magic
  pe=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ') || return 1
  [[ -n "$pe" ]] || return 1
  magic=$(od -An -tx2 -j$((pe + 24)) -N2 "$1" 2>/dev/null | tr -d ' ')
  case $magic in
    010b) echo i686 ;;
    020b) echo x86_64 ;;
    *) return 1 ;;
  esac
}

# The files of a prefix that wine copies from its installation and then only
# reads; wine_clone links them instead of copying.
wine_shared_files=(-iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys'
  -o -iname '*.nls' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb'
  -o -iname '*.ds' -o -iname '*.ax' -o -iname '*.vxd' -o -iname '*.msstyles')

# wine_template TEMPLATE: makes the pristine prefix TEMPLATE, once for this
# wine (another version of wine makes it again), serialised by a lock; its
# server is stopped, so that its registry is on disk and nothing changes it
# again. Returns 1 when wine cannot.
wine_template() {
  local template=$1 version
  version=$("$WINE64" --version 2>/dev/null || echo unknown)
  mkdir -p "$(dirname "$template")"
  (
    flock 9
    if [[ -f "$template/.lumora-ready" && $(cat "$template/.lumora-wine" 2>/dev/null) == "$version" ]]; then
      exit 0
    fi
    rm -rf "$template"
    mkdir -p "$template"
    export WINEPREFIX=$template
    "$WINE64" wineboot --init </dev/null >/dev/null 2>&1 9>&- || exit 1
    "$WINESERVER" -w </dev/null >/dev/null 2>&1 9>&- || true
    echo "$version" >"$template/.lumora-wine"
    touch "$template/.lumora-ready"
  ) 9>"$template.lock"
}

# wine_clone TEMPLATE PREFIX: fills the empty folder PREFIX with a copy of the
# template whose read-only files are hard links; returns 1 (PREFIX emptied
# again) when the links cannot be made.
wine_clone() {
  local template=$1 prefix=$2
  if ! cp -a --link "$template/." "$prefix/" 2>/dev/null; then
    find "$prefix" -mindepth 1 -delete 2>/dev/null || true
    return 1
  fi
  # Everything else gets a copy of its own.
  find "$prefix" -type f -links +1 ! \( "${wine_shared_files[@]}" \) -exec sh -c '
    for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' _ {} +
  rm -f "$prefix/.lumora-wine"
}

# wine_start PREFIX [ARCH]: exports the environment of the prefix, creates it
# when it does not exist yet (from LUMORA_WINE_TEMPLATE when that is set;
# serialised by a lock, since ctest starts several runs at once) and starts
# its persistent server; wine_run then runs ARCH's programs (default x86_64).
wine_start() {
  local prefix=$1
  wine_find "${2:-x86_64}" || return 1
  mkdir -p "$(dirname "$prefix")"
  prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No .NET or HTML engine: the program needs neither, and wine would offer
  # to download them.
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  local template=${LUMORA_WINE_TEMPLATE:-}
  if [[ -n $template && ! -f "$prefix/.lumora-ready" ]]; then
    wine_template "$template" || template=
  fi
  export WINEPREFIX=$prefix
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    # A copy of the template is made before the server starts, which would
    # otherwise hold the empty registry and write it back over the copy's.
    if [[ -n $template && ! -f "$WINEPREFIX/.lumora-ready" ]]; then
      wine_clone "$template" "$WINEPREFIX" || true
    fi
    # The server must not hold the lock: it outlives this function. It
    # refuses to start (status 2) when it runs already.
    local started=true
    "$WINESERVER" -p"${LUMORA_WINE_LINGER:-600}" </dev/null >/dev/null 2>&1 9>&- || started=false
    # wineboot starts the prefix's background services (creating the prefix
    # the first time); started from here they get no output of the caller,
    # which would otherwise stay open as long as the server runs.
    if [[ ! -f "$WINEPREFIX/.lumora-ready" ]]; then
      "$WINE64" wineboot --init </dev/null >/dev/null 2>&1 9>&- && touch "$WINEPREFIX/.lumora-ready"
    elif [[ $started == true ]]; then
      "$WINE64" wineboot </dev/null >/dev/null 2>&1 9>&- || true
    fi
  ) 9>"$WINEPREFIX.lock"
  if [[ ! -f "$WINEPREFIX/.lumora-ready" ]]; then
    echo "wine could not set up the prefix $WINEPREFIX" >&2
    return 1
  fi
}

# wine_run PROGRAM [ARGS...]: runs a Windows program in the prefix of
# wine_start with the loader of its architecture and returns its exit status.
wine_run() {
  "$WINE" "$@"
}

# wine_stop: ends the wine server of the prefix of wine_start, and with it
# every Windows program still running in that prefix.
wine_stop() {
  if [[ -n "${WINEPREFIX:-}" && -n "${WINESERVER:-}" ]]; then
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
  fi
}
