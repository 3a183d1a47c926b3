#!/usr/bin/env bash
# Renews the README's picture of the main window (docs/ksd-devo.png, or the file
# given): the program itself takes it, against the virtual transmitter, on a
# virtual screen, once the first live reading shows. It starts from fresh
# preferences, so that neither the user's language nor the service view shows.
# Usage: scripts/make-screenshot.sh [FILE.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/ksd-devo.png}")"
mkdir -p "$(dirname "$out")"
bash scripts/install-deps.sh
bash scripts/build.sh
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1600x1000x24" \
  ./build/src/app/ksd-devo --simulate --screenshot "$out"
echo "Wrote $out"
