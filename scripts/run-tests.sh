#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test.
# Extra arguments go to ctest (for example -L foundation).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/check-layers.sh
scripts/build.sh
source scripts/test-services.sh
cd "${ORVANE_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
