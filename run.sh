#!/usr/bin/env bash
# Installs what is missing, builds, and starts ksd-devo with the given arguments.
# Example without a transmitter: ./run.sh --simulate
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/src/app/ksd-devo "$@"
