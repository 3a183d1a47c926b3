#!/usr/bin/env bash
# Installs every Debian package that building, running and testing ksd-devo needs,
# but only when something is missing. As root it runs apt-get itself; otherwise it
# prints the exact command and stops. With --fuzz it also installs what
# scripts/fuzz.sh needs (clang with libFuzzer and the sanitizers); with --ci what
# .ci/run needs besides.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libhidapi-dev
  libgl-dev
  xvfb xauth
  dpkg-dev
)
# Used when present: pdftotext lets the report tests read back the PDF they print;
# the package check validates the desktop entry, the AppStream metainfo and the
# MIME type with the others. dpkg-dev above gives the package its dependencies.
optional_packages=(
  poppler-utils
  desktop-file-utils appstream shared-mime-info
)
# scripts/fuzz.sh: clang 14 with libFuzzer, ASan and UBSan, and the symbolizer
# for readable crash reports.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi
# .ci/run: clang with ThreadSanitizer's runtime for the second build, the
# formatter for the formatting check, and ccache for rebuilds.
if [ "${1:-}" = "--ci" ]; then
  packages+=(clang clang-14 libclang-rt-14-dev clang-format-14 ccache)
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
optional_missing=()
for p in "${optional_packages[@]}"; do
  installed "$p" || optional_missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  if [ ${#optional_missing[@]} -gt 0 ]; then
    echo "Optional, for fuller tests: apt-get install -y ${optional_missing[*]}" >&2
  fi
  exit 0
fi
# Whoever installs the required packages gets the optional ones with them.
missing+=("${optional_missing[@]}")

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
