#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmarks (live keying through a private audio server).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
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
