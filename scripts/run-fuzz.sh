#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/*_fuzz.cpp) with clang into build-fuzz/ and runs each one
# for ORVANE_FUZZ_SECONDS (default 20) from its seed corpus in tests/fuzz/corpus/<target>/, with
# its dictionary tests/fuzz/dict/<target>.dict when there is one. ORVANE_FUZZ_JOBS targets run at
# a time (default: one per processor); ORVANE_FUZZ_TARGETS (names separated by blanks) runs only
# those; ORVANE_FUZZ_BUILD_JOBS bounds the build (default: one per processor). New inputs go to
# build-fuzz/corpus/<target>/, never into the committed seeds. An input that crashes, leaks, makes
# a sanitizer report, allocates more than 512 MB at once or runs longer than 10 s fails its
# target; every target still runs, and the script then fails naming each failed target, its log
# and its reproducer in build-fuzz/artifacts/.
#
#   run-fuzz.sh [--build-only | --run-only]
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
run=1
case "${1:-}" in
--build-only) run=0 ;;
--run-only) build=0 ;;
"") ;;
*)
  echo "usage: $0 [--build-only | --run-only]" >&2
  exit 2
  ;;
esac
BUILD_DIR=${ORVANE_FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_PER_TARGET=${ORVANE_FUZZ_SECONDS:-20}
JOBS=${ORVANE_FUZZ_JOBS:-$(nproc)}
BUILD_JOBS=${ORVANE_FUZZ_BUILD_JOBS:-$(nproc)}

if [ "$build" = 1 ]; then
  # No precompiled headers, as in the sanitizer build: clang's make every compile of a clean
  # clone miss the compiler cache.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$BUILD_JOBS"
fi
[ "$run" = 1 ] || exit 0

mkdir -p "$BUILD_DIR/artifacts" "$BUILD_DIR/logs"
shopt -s nullglob
targets=()
if [ -n "${ORVANE_FUZZ_TARGETS:-}" ]; then
  for name in $ORVANE_FUZZ_TARGETS; do targets+=("$BUILD_DIR/fuzz/$name"); done
else
  targets=("$BUILD_DIR"/fuzz/*_fuzz)
fi
if [ "${#targets[@]}" -eq 0 ]; then
  echo "run-fuzz: no fuzz targets built" >&2
  exit 1
fi

# Runs one target; its exit status goes to <log>.status.
run_target() {
  local target=$1 name work log
  name=$(basename "$target")
  work="$BUILD_DIR/corpus/$name"
  log="$BUILD_DIR/logs/$name.log"
  mkdir -p "$work"
  local corpora=("$work") options=()
  if [ -d "tests/fuzz/corpus/$name" ]; then corpora+=("tests/fuzz/corpus/$name"); fi
  if [ -f "tests/fuzz/dict/$name.dict" ]; then options+=("-dict=tests/fuzz/dict/$name.dict"); fi
  local status=0
  "$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$BUILD_DIR/artifacts/$name-" \
    "${options[@]}" "${corpora[@]}" >"$log" 2>&1 || status=$?
  echo "$status" >"$log.status"
}

echo "run-fuzz: ${#targets[@]} targets, ${SECONDS_PER_TARGET}s each, $JOBS at a time"
for target in "${targets[@]}"; do
  if [ ! -x "$target" ]; then
    echo "run-fuzz: no fuzz target $target" >&2
    exit 1
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  rm -f "$BUILD_DIR/logs/$(basename "$target").log.status"
  run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  log="$BUILD_DIR/logs/$name.log"
  runs=$(grep -E "^stat::number_of_executed_units" "$log" | awk '{print $2}' || true)
  if [ "$(cat "$log.status" 2>/dev/null || echo 1)" != 0 ]; then
    tail -n 60 "$log" >&2
    echo "run-fuzz: $name failed (log: $log)" >&2
    failed=1
  else
    echo "run-fuzz: $name: ${runs:-?} runs"
  fi
done
exit "$failed"
