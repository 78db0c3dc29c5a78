#!/usr/bin/python3
"""A stand-in for gnome-session's org.gnome.SessionManager on a test's own
session bus, with what an idle watcher asks of it: the inhibitors (Inhibit,
Uninhibit, IsInhibited, and the signals InhibitorAdded and InhibitorRemoved).
An application that holds the screen saver off calls Inhibit with the idle
flag (8); so does this program for the test, on the line "inhibit" on
standard input, and "uninhibit" takes that back. Prints "ready" once it owns
the name, and "inhibited" or "uninhibited" after each change."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.gnome.SessionManager"
PATH = "/org/gnome/SessionManager"


class SessionManager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.inhibitors = {}  # cookie -> flags
        self.next_cookie = 1

    @dbus.service.method(NAME, in_signature="susu", out_signature="u")
    def Inhibit(self, app_id, toplevel_xid, reason, flags):
        cookie = self.next_cookie
        self.next_cookie += 1
        self.inhibitors[cookie] = int(flags)
        self.InhibitorAdded(dbus.ObjectPath("%s/Inhibitor%d" % (PATH, cookie)))
        return dbus.UInt32(cookie)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def Uninhibit(self, cookie):
        if self.inhibitors.pop(int(cookie), None) is not None:
            self.InhibitorRemoved(dbus.ObjectPath("%s/Inhibitor%d" % (PATH, cookie)))

    @dbus.service.method(NAME, in_signature="u", out_signature="b")
    def IsInhibited(self, flags):
        return any(f & int(flags) for f in self.inhibitors.values())

    @dbus.service.signal(NAME, signature="o")
    def InhibitorAdded(self, path):
        pass

    @dbus.service.signal(NAME, signature="o")
    def InhibitorRemoved(self, path):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    manager = SessionManager(bus)
    name = dbus.service.BusName(NAME, bus)
    held = []

    def on_line(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        word = line.strip()
        if word == "inhibit":
            held.append(manager.Inhibit("lumora-tests", 0, "a video plays", 8))
            print("inhibited", flush=True)
        elif word == "uninhibit" and held:
            manager.Uninhibit(held.pop())
            print("uninhibited", flush=True)
        return True

    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_line)
    print("ready", flush=True)
    loop.run()
    del name


if __name__ == "__main__":
    main()
