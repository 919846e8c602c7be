#!/bin/sh
# Prints what a screen reader sees of Piltrane: role, name and description of every node of its accessibility
# tree, read through AT-SPI on a private bus, and a count of the nodes without a name. Not run by CI.
#
#   scripts/dump-accessibility.sh [path to piltrane] [seconds to wait for the window]
#
# Needs: Xvfb (or a running display), dbus-run-session, at-spi2-core (the accessibility bus) and python3-gi
# (only GLib/Gio: the walk talks D-Bus itself, so the Atspi typelib is not needed).
set -eu
program=${1:-build/src/app/piltrane}
wait_s=${2:-6}
# The system's Python has the distribution's python3-gi; another python3 first on the PATH may not.
python=${PYTHON:-$( [ -x /usr/bin/python3 ] && echo /usr/bin/python3 || command -v python3 )}
for tool in dbus-run-session "$python"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "missing: at-spi2-core" >&2; exit 2; }
"$python" -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null || { echo "missing: python3-gi" >&2; exit 2; }
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT

run() {
    exec dbus-run-session -- sh -c '
        /usr/libexec/at-spi-bus-launcher --launch-immediately &
        launcher=$!
        sleep 1
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 HOME="$3" XDG_CONFIG_HOME="$3" "$1" &
        app=$!
        sleep "$2"
        "$5" "$4/dump-accessibility.py"
        status=$?
        kill $app $launcher 2>/dev/null
        exit $status' sh "$program" "$wait_s" "$settings" "$here" "$python"
}

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "missing: Xvfb (or set DISPLAY)" >&2; exit 2; }
    Xvfb :97 -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; rm -rf "$settings"' EXIT
    sleep 1
    DISPLAY=:97 QT_QPA_PLATFORM=xcb run
else
    run
fi
