#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing when all are there.
#   scripts/install-deps.sh          what building and running the trainer needs
#   scripts/install-deps.sh --test   that, and what the tests and benchmarks need
# Never replaces the user's sound server: apt-get runs with --no-remove, and on a system whose sound
# server is PipeWire (pipewire-pulse) the tests get PipeWire's own tools instead of the pulseaudio package,
# which would remove it.
set -euo pipefail

with_tests=0
case "${1:-}" in
"") ;;
--test) with_tests=1 ;;
*)
    echo "usage: $0 [--test]" >&2
    exit 2
    ;;
esac

# A package counts as there when it is installed or an installed package provides it (Debian 13's
# qt6-base-dev provides libqt6opengl6-dev, which Debian 12 and Ubuntu 24.04 ship on its own).
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" && return 0
    dpkg-query -W -f='${Status}\t${Provides}\n' 2>/dev/null | grep "^install ok installed" | cut -f2 |
        grep -qE "(^|, )$1( |,|\$)"
}

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # Qt SQL comes with qt6-base-dev; the history file needs its SQLite driver.
    libqt6sql6-sqlite
    # The copy check's plots: Qt Charts to build with, and its library to run. Its CMake package asks for
    # Qt's OpenGL module, whose CMake files qt6-charts-dev does not pull in.
    qt6-charts-dev libqt6charts6 libqt6opengl6-dev
    libpulse-dev libsndfile1-dev libmp3lame-dev
    fonts-dejavu-core fonts-liberation2
)
if [ "$with_tests" -eq 1 ]; then
    # pactl and parec drive and record the private server; Xvfb takes screenshots of the windows; pdftotext
    # reads back what the print test printed into a PDF file; multimon-ng is the independent decoder that
    # copies what the band conditions let through.
    packages+=(pulseaudio-utils xvfb xauth poppler-utils multimon-ng)
    if installed pipewire-pulse; then
        packages+=(pipewire wireplumber)
    else
        packages+=(pulseaudio)
    fi
fi

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "These packages are missing and installing them needs root or sudo: ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
# env passes DEBIAN_FRONTEND through sudo, which would otherwise drop it.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends --no-remove \
    "${missing[@]}"; then
    # Ubuntu keeps some of these packages (on some releases Qt 6) in its universe component.
    if grep -qs '^ID=ubuntu' /etc/os-release; then
        echo "On Ubuntu these packages come from the universe component: sudo add-apt-repository universe" >&2
    fi
    exit 1
fi
