#!/usr/bin/env bash
# The Debian package: CPack builds the .deb from this build, lintian reports
# no errors for it, desktop-file-validate accepts its two desktop entries
# (the screensavers one running the hack from /usr/libexec/xscreensaver) and
# appstreamcli its metainfo, and dpkg installs it into this machine. The installed
# lumora prints its version, links no Qt, shows the configuration window (run
# from libexec/lumora/) for /c, the XScreenSaver link runs the hack on the root
# window of a virtual screen (drawing the first figure, ending with status 0
# at SIGTERM), and dpkg -r removes it again, leaving none of its files behind.
# Needs root, or sudo without a password; skipped (77) without, and when a
# lumora package is already installed, which this test must not replace.
set -euo pipefail
export TEST_NAME=package
# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
build_dir=$(dirname "$LUMORA")

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! sudo -n true 2>/dev/null; then
    echo "package: needs root or sudo without a password; skipped"
    exit 77
  fi
  as_root=(sudo -n)
fi
if dpkg-query -W -f='${Status}' lumora 2>/dev/null | grep -q 'install ok'; then
  echo "package: a lumora package is already installed; skipped rather than replace it"
  exit 77
fi

installed=false
# shellcheck disable=SC2317  # run by the trap
package_cleanup() {
  if $installed; then
    "${as_root[@]}" dpkg -r lumora >/dev/null 2>&1 || true
  fi
  e2e_cleanup
}
trap package_cleanup EXIT

if cpack -G DEB -B "$E2E_TMP/pkg" --config "$build_dir/CPackConfig.cmake" \
  >"$E2E_OUT/cpack.log" 2>&1; then
  pass "cpack built $(cd "$E2E_TMP/pkg" && ls ./*.deb)"
else
  fail "cpack failed: $(tail -n 5 "$E2E_OUT/cpack.log")"
  finish
fi
deb=$(ls "$E2E_TMP"/pkg/lumora_*.deb)

dpkg-deb -f "$deb" Package Version Depends >"$E2E_OUT/control.txt"
if grep -q '^Package: lumora$' "$E2E_OUT/control.txt" &&
  grep -q '^Version: [0-9]' "$E2E_OUT/control.txt" &&
  grep -q '^Depends: .*libqt6widgets6.*libx11-6' "$E2E_OUT/control.txt"; then
  pass "control: $(tr '\n' ' ' <"$E2E_OUT/control.txt" | cut -c 1-120)..."
else
  fail "control fields: $(cat "$E2E_OUT/control.txt")"
fi

expect_lintian_clean "$deb"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\.||' >"$E2E_OUT/contents.txt"
for path in /usr/bin/lumora /usr/libexec/lumora/lumora-config /usr/libexec/lumora/lumora-idle \
  /usr/libexec/xscreensaver/lumora \
  /usr/share/xscreensaver/config/lumora.xml /usr/share/lumora/lumora_readme.txt \
  /usr/share/applications/lumora.desktop /usr/share/icons/hicolor/32x32/apps/lumora.png \
  /usr/share/man/man6/lumora.6.gz /usr/share/doc/lumora/copyright \
  /usr/share/applications/screensavers/lumora.desktop /usr/share/metainfo/lumora.metainfo.xml; do
  grep -qx "$path" "$E2E_OUT/contents.txt" || fail "the package lacks $path"
done

# The desktop entries and the metainfo as the package holds them, checked by
# their own validators (offline: the screenshots' addresses are not fetched).
dpkg-deb -x "$deb" "$E2E_TMP/unpacked"
for entry in applications/lumora.desktop applications/screensavers/lumora.desktop; do
  if desktop-file-validate "$E2E_TMP/unpacked/usr/share/$entry" >"$E2E_OUT/desktop-file-validate.log" 2>&1; then
    pass "desktop-file-validate accepts $entry"
  else
    fail "desktop-file-validate refuses $entry: $(cat "$E2E_OUT/desktop-file-validate.log")"
  fi
done
if grep -qx 'Exec=/usr/libexec/xscreensaver/lumora --root --settings' \
  "$E2E_TMP/unpacked/usr/share/applications/screensavers/lumora.desktop"; then
  pass "the screensavers entry runs /usr/libexec/xscreensaver/lumora --root --settings"
else
  fail "the screensavers entry runs: $(grep Exec "$E2E_TMP/unpacked/usr/share/applications/screensavers/lumora.desktop")"
fi
if appstreamcli validate --no-net "$E2E_TMP/unpacked/usr/share/metainfo/lumora.metainfo.xml" \
  >"$E2E_OUT/appstream.log" 2>&1; then
  pass "appstreamcli validate accepts the metainfo: $(tail -n 1 "$E2E_OUT/appstream.log")"
else
  fail "appstreamcli validate refuses the metainfo: $(cat "$E2E_OUT/appstream.log")"
fi

if "${as_root[@]}" dpkg -i "$deb" >"$E2E_OUT/dpkg-i.log" 2>&1; then
  installed=true
  pass "dpkg -i installed it"
else
  fail "dpkg -i failed: $(tail -n 5 "$E2E_OUT/dpkg-i.log")"
  finish
fi

version=$(lumora_env /usr/bin/lumora --version 2>&1 || true)
if [[ $version =~ ^lumora\ [0-9] ]]; then
  pass "the installed lumora --version prints '$version'"
else
  fail "the installed lumora --version prints '$version'"
fi

# The screen saver and the idle watch load no toolkit; Qt is for the
# configuration window alone.
for program in /usr/bin/lumora /usr/libexec/lumora/lumora-idle; do
  if ldd "$program" | grep -qi qt; then
    fail "the installed $program links Qt: $(ldd "$program" | grep -i qt | tr -s ' \t\n' ' ')"
  else
    pass "the installed $program links no Qt library"
  fi
done

xvfb_start 800x600x24
LUMORA=/usr/bin/lumora
start_lumora config /c
if lumora_window "/usr/bin/lumora /c"; then
  pass "/usr/bin/lumora /c shows the configuration window"
  close_window "$LUMORA_WID"
  expect_exit 5 "/usr/bin/lumora /c, window closed"
fi

LUMORA=/usr/libexec/xscreensaver/lumora
start_lumora hack --root
if wait_for_check hack 10 --points 7; then
  pass "/usr/libexec/xscreensaver/lumora --root draws the first figure"
else
  fail "/usr/libexec/xscreensaver/lumora --root does not draw the first figure:"
  sed 's/^/    /' "$E2E_OUT/hack-check.txt"
fi
kill -TERM "$LUMORA_PID"
expect_exit 2 "/usr/libexec/xscreensaver/lumora --root, SIGTERM"

# lumora --idle runs the installed watch, which runs the installed screen
# saver once the X server has seen no input for 0.6 s (no session bus here:
# the X source).
LUMORA=/usr/bin/lumora
start_lumora_env idle DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent --idle 0.01 --verbose
if find_window "$XVFB_DISPLAY" Lumora 15 >/dev/null &&
  grep -q 'idle source: MIT-SCREEN-SAVER' "$E2E_OUT/idle.log"; then
  pass "/usr/bin/lumora --idle runs the installed watch and its screen saver"
else
  fail "/usr/bin/lumora --idle showed no screen saver: $(head -c 300 "$E2E_OUT/idle.log")"
fi
kill -TERM "$LUMORA_PID"
expect_exit 5 "/usr/bin/lumora --idle, SIGTERM"

if "${as_root[@]}" dpkg -r lumora >"$E2E_OUT/dpkg-r.log" 2>&1; then
  installed=false
  pass "dpkg -r removed it"
else
  fail "dpkg -r failed: $(tail -n 5 "$E2E_OUT/dpkg-r.log")"
fi
left=()
while read -r path; do
  [[ -z $path || -d $path && ! -L $path ]] && continue
  if [[ -e $path || -L $path ]]; then left+=("$path"); fi
done <"$E2E_OUT/contents.txt"
for dir in /usr/share/lumora /usr/share/doc/lumora /usr/libexec/lumora \
  /usr/libexec/xscreensaver/lumora; do
  [[ -e $dir || -L $dir ]] && left+=("$dir")
done
if ((${#left[@]} == 0)) && ! dpkg-query -W -f='${Status}' lumora 2>/dev/null | grep -q 'installed'; then
  pass "nothing of the package is left behind"
else
  fail "left behind: ${left[*]} (status: $(dpkg-query -W -f='${Status}' lumora 2>&1))"
fi

finish
