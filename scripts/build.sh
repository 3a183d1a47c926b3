#!/usr/bin/env bash
# Configures and builds ksd-devo into build/. KSD_WERROR=ON in the environment
# makes compiler warnings errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DKSD_WERROR=${KSD_WERROR:-OFF}")
# ccache only speeds up rebuilds; the build works the same without it.
if command -v ccache >/dev/null 2>&1; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f build/build.ninja ] || [ -n "${KSD_WERROR:-}" ]; then
  cmake -S . -B build -G Ninja "${options[@]}"
fi
cmake --build build --parallel "$(nproc)"
