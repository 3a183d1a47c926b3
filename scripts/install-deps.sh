#!/usr/bin/env bash
# Installs every Debian package that building, running and testing ksd-devo needs,
# but only when something is missing. As root it runs apt-get itself; otherwise it
# prints the exact command and stops. With --fuzz it also installs what
# scripts/fuzz.sh needs (clang with libFuzzer and the sanitizers); with --ci what
# .ci/run needs besides; with --pictures what scripts/make-guide-pictures.sh needs.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libhidapi-dev
  libgl-dev
  xvfb xauth
  # The Debian package: dpkg-buildflags and dpkg-shlibdeps (dpkg-dev), which
  # needs file; git dates the package by the last commit.
  dpkg-dev file
  # What the tests and the package check validate with: the report tests read
  # back the PDF they print (pdftotext); the package check runs lintian and
  # validates the desktop entry, the AppStream metadata and the MIME type.
  poppler-utils lintian desktop-file-utils appstream shared-mime-info
  # The benchmarks run on a virtual screen with openbox as its window manager
  # and count instructions with valgrind.
  openbox valgrind
)
# scripts/fuzz.sh: clang 14 with libFuzzer, ASan and UBSan, and the symbolizer
# for readable crash reports.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi
# scripts/make-guide-pictures.sh: the tools that make the guide's pictures small.
if [ "${1:-}" = "--pictures" ]; then
  packages+=(pngquant optipng)
fi
# .ci/run: clang with ThreadSanitizer's runtime for the second build and the
# formatter for the formatting check (ccache, for rebuilds, is in the list above).
if [ "${1:-}" = "--ci" ]; then
  packages+=(clang clang-14 libclang-rt-14-dev clang-format-14)
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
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
