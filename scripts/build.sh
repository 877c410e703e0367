#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache), warnings as errors unless ORVANE_WERROR=OFF.
# run-app.sh and run-tests.sh both build here with the same flags, so neither recompiles what the
# other built.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANE_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} \
  -DORVANE_WERROR=${ORVANE_WERROR:-ON} >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "$@"
