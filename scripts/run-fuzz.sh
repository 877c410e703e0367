#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/*_fuzz.cpp) with clang into build-fuzz/ and runs each one
# for ORVANE_FUZZ_SECONDS (default 20) from its seed corpus in tests/fuzz/corpus/<target>/.
# New inputs go to build-fuzz/corpus/<target>/, never into the committed seeds. Fails on the
# first crash, leak or sanitizer report, leaving the reproducer in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANE_FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_PER_TARGET=${ORVANE_FUZZ_SECONDS:-20}

cmake -S . -B "$BUILD_DIR" -G Ninja -DORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

mkdir -p "$BUILD_DIR/artifacts" "$BUILD_DIR/logs"
shopt -s nullglob
targets=("$BUILD_DIR"/fuzz/*_fuzz)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "run-fuzz: no fuzz targets built" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  work="$BUILD_DIR/corpus/$name"
  mkdir -p "$work"
  corpora=("$work")
  if [ -d "tests/fuzz/corpus/$name" ]; then corpora+=("tests/fuzz/corpus/$name"); fi
  log="$BUILD_DIR/logs/$name.log"
  echo "run-fuzz: $name for ${SECONDS_PER_TARGET}s"
  if ! "$target" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 \
      -artifact_prefix="$BUILD_DIR/artifacts/$name-" "${corpora[@]}" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "run-fuzz: $name failed (log: $log)" >&2
    exit 1
  fi
  grep -E "^(Done|stat::number_of_executed_units)" "$log" || true
done
