#!/usr/bin/python3
"""Types keys into a Mutter session through Mutter's own remote-desktop
interface (org.gnome.Mutter.RemoteDesktop), as GNOME's remote desktop does:
input that Mutter takes as the seat's own and counts against its idle time,
and that Xwayland sees only when an X window has the focus.

Reads one X keysym a line (decimal or 0x hexadecimal) on standard input and
presses and releases each, printing "typed KEYSYM" after each. The session
lives as long as this program's bus connection, so the program stays for all
the keys. On the session bus; prints "ready" once the session has started."""
import sys

import dbus

NAME = "org.gnome.Mutter.RemoteDesktop"


def main():
    bus = dbus.SessionBus()
    manager = dbus.Interface(bus.get_object(NAME, "/org/gnome/Mutter/RemoteDesktop"), NAME)
    path = manager.CreateSession()
    session = dbus.Interface(bus.get_object(NAME, path), NAME + ".Session")
    session.Start()
    print("ready", flush=True)
    for line in sys.stdin:
        keysym = line.strip()
        if not keysym:
            continue
        code = dbus.UInt32(int(keysym, 0))
        session.NotifyKeyboardKeysym(code, True)
        session.NotifyKeyboardKeysym(code, False)
        print("typed", keysym, flush=True)
    session.Stop()


if __name__ == "__main__":
    main()
