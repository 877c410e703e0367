#!/usr/bin/env bash
# Builds the interface layer and the layers below it with AddressSanitizer and UBSan into their
# own build folder (build-asan/, or ORVANE_SANITIZE_BUILD_DIR) and runs the interface tests
# there. A view touched after an awaited step, once its owner is gone, is the likeliest fault
# of the screens; ASan reports it where a normal build may carry on.
# Extra arguments go to ctest (for example -L widgets). ORVANE_JOBS bounds the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${ORVANE_SANITIZE_BUILD_DIR:-build-asan}
JOBS=${ORVANE_JOBS:-$(nproc)}
SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

scripts/bootstrap.sh
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANE_WERROR=${ORVANE_WERROR:-OFF} \
  -DORVANE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$SANITIZE" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
# The interface tests (one folder each under tests/ui) and what they link (ui, l10n, bridge,
# speech, core, engine), and the application's data files they read.
UI_TEST_DIRS=()
for list in tests/ui/*/CMakeLists.txt; do
  UI_TEST_DIRS+=("$(dirname "$list")")
done
TARGETS=()
for dir in "${UI_TEST_DIRS[@]}"; do
  TARGETS+=("$dir/all")
done
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${TARGETS[@]}" ui_assets

source scripts/test-services.sh
# Qt and fontconfig keep caches until exit that LeakSanitizer would report; leaks are not what
# this run looks for.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for dir in "${UI_TEST_DIRS[@]}"; do
  ctest --test-dir "$BUILD_DIR/$dir" --output-on-failure --parallel "$JOBS" "$@" || status=1
done
exit $status
