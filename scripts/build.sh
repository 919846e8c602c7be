#!/usr/bin/env bash
# Configures and builds into build/ (or $PILTRANE_BUILD_DIR).
#   scripts/build.sh            everything: the trainer, the tools, the tests and the benchmarks
#   scripts/build.sh --trainer  only the trainer, configured without tests and benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PILTRANE_BUILD_DIR:-build}
case "${1:-}" in
"")
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPILTRANE_BUILD_TESTS=ON >/dev/null
    cmake --build "$build_dir" -j"$(nproc)"
    ;;
--trainer)
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPILTRANE_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build_dir" -j"$(nproc)" --target piltrane
    ;;
*)
    echo "usage: $0 [--trainer]" >&2
    exit 2
    ;;
esac
