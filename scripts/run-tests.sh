#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test.
# Extra arguments go to ctest (for example -L foundation); ORVANE_TEST_SHARDS sets the number of
# shards the tests run in (2 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/check-layers.sh
scripts/build.sh
# Two shards (scripts/ctest-shards.sh), so the tests on an X server, one at a time within a
# shard, run in two chains at once: in one chain they took most of the run on any machine.
SHARDS=${ORVANE_TEST_SHARDS:-2}
JOBS=$(nproc)
source scripts/ctest-shards.sh
orvane_ctest_shards "${ORVANE_BUILD_DIR:-build}" "$SHARDS" $(((JOBS + SHARDS - 1) / SHARDS)) \
  test-shard "$@"
