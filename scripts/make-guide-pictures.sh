#!/usr/bin/env bash
# Renews the pictures of the user guide (docs/handbuch/bilder/de/ and .../en/):
# the program itself takes them, against the virtual transmitter, on a virtual
# screen at two pixels per point, so that they are sharp on such screens (the
# guide window shows them at half their pixel size elsewhere). Each language
# starts from fresh preferences. pngquant and optipng then make the files small.
# Usage: scripts/make-guide-pictures.sh [de|en ...]
set -euo pipefail
cd "$(dirname "$0")/.."
languages=("${@:-de en}")
read -r -a languages <<<"${languages[*]}"
bash scripts/install-deps.sh --pictures
bash scripts/build.sh
cmake --build build --target ksd-devo-bilder
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
for language in "${languages[@]}"; do
  case "$language" in
    de) position=0 ;;
    en) position=1 ;;
    *) echo "unknown language: $language (de or en)" >&2; exit 2 ;;
  esac
  out="docs/handbuch/bilder/$language"
  mkdir -p "$out"
  rm -rf "${config:?}"/*
  # An openbox gives the dialogs their frames and places them as a desktop does.
  XDG_CONFIG_HOME="$config" QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 3400x2200x24" \
    bash -c 'if command -v openbox >/dev/null; then openbox & sleep 1; fi; exec "$@"' _ \
    ./build/src/app/ksd-devo-bilder "$position" "$out"
  # pngquant leaves a file alone (exit status 98/99) when it would not get smaller.
  pngquant --force --skip-if-larger --quality 80-100 --ext .png "$out"/*.png || true
  optipng -quiet -o2 "$out"/*.png
done
du -ch docs/handbuch/bilder/*/*.png | tail -1
