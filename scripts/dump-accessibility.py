"""Walks the AT-SPI tree of every application on the accessibility bus and prints role, name and description
of each node, indented by depth, then the number of nodes and of those without a name. Used by
dump-accessibility.sh; talks D-Bus through Gio, so only python3-gi is needed."""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

ACCESSIBLE = "org.a11y.atspi.Accessible"


def a11y_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None)
    address = reply.unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def call(bus, name, path, method, signature):
    reply = bus.call_sync(name, path, ACCESSIBLE, method, None, GLib.VariantType(signature),
                          Gio.DBusCallFlags.NONE, 2000, None)
    return reply.unpack()[0]


def prop(bus, name, path, key):
    reply = bus.call_sync(name, path, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (ACCESSIBLE, key)), GLib.VariantType("(v)"),
                          Gio.DBusCallFlags.NONE, 2000, None)
    return reply.unpack()[0]


def walk(bus, name, path, depth, counts, seen):
    if (name, path) in seen or depth > 60:
        return
    seen.add((name, path))
    try:
        role = call(bus, name, path, "GetRoleName", "(s)")
        label = prop(bus, name, path, "Name")
        description = prop(bus, name, path, "Description")
        children = call(bus, name, path, "GetChildren", "(a(so))")
    except GLib.Error as error:
        print("  " * depth + f"! {path}: {error.message}")
        return
    counts["nodes"] += 1
    if not label.strip():
        counts["unnamed"] += 1
        counts.setdefault("unnamed roles", {}).setdefault(role, 0)
        counts["unnamed roles"][role] += 1
    line = "  " * depth + f"[{role}] \"{label}\""
    if description:
        line += f" - {description}"
    print(line)
    for child_name, child_path in children:
        walk(bus, child_name, child_path, depth + 1, counts, seen)


def main():
    bus = a11y_bus()
    counts = {"nodes": 0, "unnamed": 0}
    walk(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", 0, counts, set())
    print(f"\n{counts['nodes']} nodes, {counts['unnamed']} without a name")
    for role, n in sorted(counts.get("unnamed roles", {}).items(), key=lambda item: -item[1]):
        print(f"  {n:4d} {role}")
    return 0 if counts["nodes"] > 1 else 1


if __name__ == "__main__":
    sys.exit(main())
