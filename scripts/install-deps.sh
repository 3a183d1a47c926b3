#!/usr/bin/env bash
# Installs every Debian package that building, running and testing ksd-devo needs,
# but only when something is missing. As root it runs apt-get itself; otherwise it
# prints the exact command and stops. With --fuzz it also installs what
# scripts/fuzz.sh needs (clang with libFuzzer and the sanitizers); with --ci what
# .ci/run needs besides; with --windows what scripts/build-windows.sh and
# scripts/check-windows.sh need; with --pictures what scripts/make-guide-pictures.sh
# needs. The options can be combined.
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
fuzz=0 ci=0 windows=0 pictures=0
for arg in "$@"; do
  case "$arg" in
    --fuzz) fuzz=1 ;;
    --ci) ci=1 ;;
    --windows) windows=1 ;;
    --pictures) pictures=1 ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
if [ $fuzz = 1 ]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi
# scripts/make-guide-pictures.sh: the tools that make the guide's pictures small.
if [ $pictures = 1 ]; then
  packages+=(pngquant optipng)
fi
# .ci/run: clang with ThreadSanitizer's runtime for the second build and the
# formatter for the formatting check (ccache, for rebuilds, is in the list above).
if [ $ci = 1 ]; then
  packages+=(clang clang-14 libclang-rt-14-dev clang-format-14)
fi
# The Windows version: the mingw-w64 cross compiler with POSIX threads (what
# Qt's std::thread use needs), Wine to run the result, NSIS for the installer,
# Wine's Tahoma for the Windows UI font, zip for the portable archive, xwd
# with netpbm for the screenshot, rsvg-convert and icotool for the program's
# icon. Qt and hidapi are built from Debian's source
# packages (apt-get source, from dpkg-dev).
if [ $windows = 1 ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev mingw-w64-tools
    wine wine64 fonts-wine nsis zip unzip x11-apps netpbm xz-utils
    librsvg2-bin icoutils
  )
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
