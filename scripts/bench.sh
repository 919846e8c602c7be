#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmarks (live keying through a private audio server).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
# ebook2cw is only the yardstick of the export benchmark; nothing else uses it.
if ! command -v ebook2cw >/dev/null 2>&1; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends --no-remove \
        ebook2cw || echo "ebook2cw could not be installed; the export benchmark runs without its yardstick" >&2
fi
# The sqlite3 shell holds the history from another process in the history lock benchmark; without it the
# benchmark holds it from another connection.
if ! command -v sqlite3 >/dev/null 2>&1; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends --no-remove \
        sqlite3 || echo "sqlite3 could not be installed; the history lock benchmark holds the file itself" >&2
fi
scripts/build.sh
source scripts/audio-server.sh
trap private_audio_stop EXIT
private_audio_start
build_dir=${PILTRANE_BUILD_DIR:-build}
for b in "$build_dir"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b"
done
