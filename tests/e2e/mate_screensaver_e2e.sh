#!/usr/bin/env bash
# Lumora under Debian's mate-screensaver (MATE's screen saver; xfce4-screensaver
# reads the same entries), in a D-Bus session on a virtual screen:
# - the build is installed (cmake --install, prefix /usr) into a folder of the
#   test's own, and mate-screensaver finds its entry
#   share/applications/screensavers/lumora.desktop through XDG_DATA_DIRS;
# - the theme is chosen as the preferences window chooses it, with gsettings
#   (XDG_CURRENT_DESKTOP=MATE, mode "single", the lock off);
# - mate-screensaver-command --activate runs the entry's command, and Lumora
#   draws the 12-point figure stored in ~/.config/lumora/settings.reg pixel for
#   pixel (a fixed red pen, no count), reading the file without changing it
#   or its folder;
# - a movement of the mouse ends the screen saver, and with it Lumora.
# mate-screensaver runs only programs in its own folders of hacks
# (/usr/libexec/xscreensaver among them), so the test puts the build's
# lumora there in a mount namespace of its own, which no other process sees:
# it needs root (or user namespaces), and is skipped (77) without, or without
# mate-screensaver.
set -euo pipefail
export TEST_NAME=mate_screensaver
hacks=/usr/libexec/xscreensaver

if [[ -z ${LUMORA_MATE_NAMESPACE:-} ]]; then
  for tool in mate-screensaver mate-screensaver-command gsettings dbus-daemon unshare; do
    if ! command -v "$tool" >/dev/null; then
      echo "mate_screensaver: $tool is not installed (scripts/install-deps.sh test); skipped"
      exit 77
    fi
  done
  if [[ ! -d $hacks ]]; then
    echo "mate_screensaver: no $hacks (the xscreensaver-data package); skipped"
    exit 77
  fi
  ns=(unshare --mount --propagation private)
  if ! "${ns[@]}" true 2>/dev/null; then
    ns=(unshare --map-root-user --mount --propagation private)
    if ! "${ns[@]}" true 2>/dev/null; then
      echo "mate_screensaver: no mount namespace can be made here (it needs root); skipped"
      exit 77
    fi
  fi
  LUMORA_MATE_NAMESPACE=1 exec "${ns[@]}" bash "$0" "$@"
fi

# shellcheck source=tests/e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
require_tool "$SCREEN_CHECK"
build_dir=$(dirname "$LUMORA")

# The installation, as the package lays it out.
dest=$E2E_TMP/dest
if ! DESTDIR=$dest cmake --install "$build_dir" --prefix /usr >"$E2E_OUT/install.log" 2>&1; then
  echo "cmake --install failed:" >&2
  cat "$E2E_OUT/install.log" >&2
  exit 2
fi
entry=$dest/usr/share/applications/screensavers/lumora.desktop
if grep -qx "Exec=$hacks/lumora --root --settings" "$entry"; then
  pass "the installed entry runs $hacks/lumora --root --settings"
else
  fail "the installed entry does not run $hacks/lumora --root --settings: $(grep Exec "$entry")"
fi
# In this namespace alone, the folder of hacks holds the installed lumora.
mkdir "$E2E_TMP/hacks"
ln -s "$dest/usr/bin/lumora" "$E2E_TMP/hacks/lumora"
mount --bind "$E2E_TMP/hacks" "$hacks"

xvfb_start 1024x768x24

# The host hands its programs HOME and a few others, not XDG_CONFIG_HOME: a
# run under it reads ~/.config/lumora/settings.reg.
home=$E2E_TMP/home
settings=$home/.config/lumora/settings.reg
mkdir -p "$(dirname "$settings")"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n%s' \
  '"int"=dword:00000001'$'\r\n''"num"=dword:0000000c'$'\r\n''"total"=dword:00000080'$'\r\n' \
  '"bgcolor"=dword:00000000'$'\r\n''"drawcolor"=dword:000000ff'$'\r\n''"fontcolor"=dword:00ffffff'$'\r\n' \
  '"int2"=dword:0000ea60'$'\r\n''"randomcolor"=dword:00000000'$'\r\n''"shownumber"=dword:00000000'$'\r\n' \
  '"pingpong"=dword:00000000'$'\r\n''"randomnew"=dword:00000000'$'\r\n''"framearound"=dword:00000000'$'\r\n' \
  '"displaytime"=dword:00000000'$'\r\n''"closeonmove"=dword:00000000'$'\r\n''"closeonclick"=dword:00000001'$'\r\n' \
  '"onlyeven"=dword:00000001'$'\r\n' >"$settings"
cp -p "$settings" "$E2E_TMP/settings.orig"
listing() { (cd "$home/.config" && find . -printf '%p %s %T@\n' | sort); }
listing >"$E2E_TMP/listing.orig"

# The desktop's session: its bus, and the host's settings in dconf under the
# test's XDG_CONFIG_HOME (the bus starts dconf's service with this
# environment).
session=(env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$home"
  XDG_CONFIG_HOME="$E2E_TMP/config" XDG_RUNTIME_DIR="$E2E_TMP/runtime" XDG_CURRENT_DESKTOP=MATE
  XDG_DATA_DIRS="$dest/usr/share:/usr/share" DISPLAY="$XVFB_DISPLAY")
"${session[@]}" dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/bus" \
  >"$E2E_OUT/dbus.log" 2>&1 </dev/null &
E2E_HELPER_PIDS+=("$!")
wait_until 10 test -s "$E2E_TMP/bus" || {
  echo "the session bus did not start" >&2
  exit 2
}
session+=(DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$E2E_TMP/bus")")
in_session() { "${session[@]}" "$@" </dev/null; }

in_session gsettings set org.mate.screensaver mode single
in_session gsettings set org.mate.screensaver themes "['screensavers-lumora']"
in_session gsettings set org.mate.screensaver lock-enabled false
in_session gsettings set org.mate.screensaver idle-activation-enabled false

"${session[@]}" mate-screensaver --no-daemon --debug </dev/null >"$E2E_OUT/mate-screensaver.log" 2>&1 &
host=$!
E2E_HELPER_PIDS+=("$host")
active() { [[ $(in_session mate-screensaver-command --query 2>/dev/null | head -n 1) == "The screensaver is active" ]]; }
answers() { in_session mate-screensaver-command --query >/dev/null 2>&1; }
wait_until 15 answers || {
  echo "mate-screensaver does not answer on the session bus" >&2
  exit 2
}

echo "--- mate-screensaver-command --activate"
in_session mate-screensaver-command --activate
# Lumora is the host's child, started with the entry's command.
lumora_child() { pgrep -P "$host" -f "^$hacks/lumora --root --settings\$" >/dev/null; }
if wait_until 10 lumora_child; then
  pass "the host runs the entry's command: $(pgrep -a -P "$host" | head -n 1 | cut -d' ' -f2-)"
else
  fail "no lumora --root --settings under mate-screensaver; its log: $(grep -m 3 -i 'command\|theme' "$E2E_OUT/mate-screensaver.log")"
fi
if wait_for_check activated 15 --points 12 --no-count --complete --color FF0000 \
  --diff "$E2E_OUT/activated-diff.ppm"; then
  pass "the screen shows the stored figure exactly: $(grep 'edges of' "$E2E_OUT/activated-check.txt" | sed 's/^ok: //')"
else
  fail "the screen does not show the stored 12-point figure:"
  sed 's/^/    /' "$E2E_OUT/activated-check.txt"
  convert "$E2E_OUT/activated-diff.ppm" "$E2E_OUT/activated-diff.png" 2>/dev/null || true
fi

echo "--- the mouse moves"
xdo mousemove 10 10
sleep 0.2
xdo mousemove 300 200
inactive() { ! active; }
lumora_gone() { ! pgrep -P "$host" -f "^$hacks/lumora" >/dev/null; }
if wait_until 10 inactive; then
  pass "the screen saver ends"
else
  fail "the screen saver is still active after the mouse moved"
fi
if wait_until 10 lumora_gone; then
  pass "Lumora ends with it"
else
  fail "Lumora still runs after the screen saver ended"
fi

if cmp -s "$settings" "$E2E_TMP/settings.orig" && listing | cmp -s - "$E2E_TMP/listing.orig"; then
  pass "the settings file and its folder are as they were"
else
  fail "the settings were touched: $(diff <(listing) "$E2E_TMP/listing.orig")"
fi

finish
