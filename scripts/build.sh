#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache). ORVANE_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANE_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} \
  -DORVANE_WERROR=${ORVANE_WERROR:-OFF} >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "$@"
