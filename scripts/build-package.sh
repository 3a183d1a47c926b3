#!/usr/bin/env bash
# Builds the Debian package as Debian builds one: with the hardening flags of
# dpkg-buildflags, stripped, and dated by the last commit (or SOURCE_DATE_EPOCH)
# so that every build of one commit gives the same bytes. Only the programs are
# built, in build-package/ or the folder given:
#
#   scripts/build-package.sh [FOLDER]   -> FOLDER/packages/ksd-devo_<version>_<arch>.deb
#
# KSD_WERROR=ON in the environment makes compiler warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build-package}
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKSD_HARDENING=ON -DKSD_BUILD_TESTS=OFF -DKSD_BUILD_BENCH=OFF
         "-DKSD_WERROR=${KSD_WERROR:-OFF}")
# As in build.sh: paths hashed relative to the checkout and without the build
# folder, so that builds in two folders share their objects.
if command -v ccache >/dev/null 2>&1; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi
cmake -S . -B "$folder" -G Ninja "${options[@]}" >/dev/null
cmake --build "$folder" --target package --parallel "$(nproc)"
