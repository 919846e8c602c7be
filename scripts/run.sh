#!/usr/bin/env bash
# Installs what the trainer needs and is missing, builds only the trainer, and starts it.
# Arguments go to the trainer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --trainer
exec "${PILTRANE_BUILD_DIR:-build}/src/app/piltrane" "$@"
