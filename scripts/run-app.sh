#!/usr/bin/env bash
# Builds and starts Orvane from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh --target Orvane
exec "${ORVANE_BUILD_DIR:-build}/bin/Orvane" "$@"
