#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: GUI tests on the offscreen platform,
# audio tests through a private audio server with a null sink (stopped again however the tests end).
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
scripts/build.sh
source scripts/audio-server.sh
trap private_audio_stop EXIT
private_audio_start
export QT_QPA_PLATFORM=offscreen
cd "${PILTRANE_BUILD_DIR:-build}"
ctest --output-on-failure "$@"
