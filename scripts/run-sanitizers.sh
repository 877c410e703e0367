#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan (clang, -O1 with line tables, -fno-sanitize-recover=all)
# into a build folder of its own (build-asan/, or ORVANE_SANITIZE_BUILD_DIR) and runs tests there:
# by default
# the interface tests and the layers below them (a view touched after an awaited step, once its
# owner is gone, is the likeliest fault of the screens); with --label L, the tests of CTest label
# L (only what they need is built); with --all, the whole suite. The build goes through the
# compiler cache like every other.
#
#   run-sanitizers.sh [--all | --label L] [--build-only | --test-only] [ctest arguments...]
#
# Extra arguments go to ctest (for example -L widgets). ORVANE_JOBS bounds the parallel jobs of
# the build and of ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${ORVANE_SANITIZE_BUILD_DIR:-build-asan}
JOBS=${ORVANE_JOBS:-$(nproc)}
SANITIZE="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer"

whole=0
label=""
build=1
test=1
while [ $# -gt 0 ]; do
  case "$1" in
    --all) whole=1 ;;
    --label)
      label=$2
      shift
      ;;
    --build-only) test=0 ;;
    --test-only) build=0 ;;
    *) break ;;
  esac
  shift
done

# The interface tests (one folder each under tests/ui).
UI_TEST_DIRS=()
for list in tests/ui/*/CMakeLists.txt; do
  UI_TEST_DIRS+=("$(dirname "$list")")
done

# clang, at -O1 with line tables only: with a cold compiler cache this build takes about half the
# processor time of GCC's at -O2, and its reports still name files and lines. clang 14 cannot emit
# UBSan's function-type checks for some coroutines ("Cannot represent a difference across
# sections"); GCC has no such check, so nothing is lost against the normal build. Each program
# carries the sanitizers' runtime, as clang links it; the shared libraries take it from there.
# Executables are linked at a fixed address: as position-independent executables, the sanitizers'
# per-check data made about 1.7 million relocations per test executable, which the dynamic
# loader applied at every start, about half a second of each of the suite's thousands of test
# processes.
# No precompiled headers: clang's are passed as "-Xclang -include -Xclang <absolute path>", which
# the compiler cache hashes as written, and they record the paths and times of their headers, so
# in a clean clone every compile missed the cache that an earlier clone had filled (on two
# processors, a build of over half an hour instead of minutes). The same headers are included
# before every file instead (cmake/OrvaneTargets.cmake), which costs a cold build about a second
# more per file.
if [ "$build" = 1 ]; then
  scripts/bootstrap.sh
  # A build folder configured with another compiler starts afresh.
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] &&
    ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$BUILD_DIR/CMakeCache.txt"; then
    rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
  fi
  cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DORVANE_WERROR=${ORVANE_WERROR:-OFF} \
    -DORVANE_BUILD_BENCH=OFF \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
    -DCMAKE_CXX_FLAGS="$SANITIZE" \
    -DORVANE_SANITIZER_RUNTIME_IN_PROGRAMS=ON \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -no-pie" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  if [ "$whole" = 1 ]; then
    cmake --build "$BUILD_DIR" --parallel "$JOBS"
  elif [ -n "$label" ]; then
    cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "tests-$label"
  else
    # What the interface tests link (ui, l10n, bridge, speech, core, engine) comes with them;
    # the application's data files they read are a target of their own.
    TARGETS=()
    for dir in "${UI_TEST_DIRS[@]}"; do
      TARGETS+=("$dir/all")
    done
    cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${TARGETS[@]}" ui_assets
  fi
fi

[ "$test" = 1 ] || exit 0

# Qt and fontconfig keep caches until exit that LeakSanitizer would report; leaks are not what
# this run looks for. No strict string checks: libxkbcommon-x11 copies counted, unterminated
# names with strndup when Qt connects to the X server, which they report as an overflow in every
# test on X. Programs the tests start (bin/Orvane, the recognition worker) inherit these options.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The whole suite runs as shards (scripts/ctest-shards.sh): under the sanitizers the chain of tests
# on an X server, not the processors, sets the run's length.
if [ "$whole" = 1 ]; then
  SHARDS=${ORVANE_SANITIZE_SHARDS:-3}
  source scripts/ctest-shards.sh
  orvane_ctest_shards "$BUILD_DIR" "$SHARDS" $(((JOBS + SHARDS - 1) / SHARDS)) sanitizer-shard "$@"
  exit $?
fi

source scripts/test-services.sh
if [ -n "$label" ]; then
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" -L "$label" "$@"
  exit $?
fi
status=0
for dir in "${UI_TEST_DIRS[@]}"; do
  ctest --test-dir "$BUILD_DIR/$dir" --output-on-failure --parallel "$JOBS" "$@" || status=1
done
exit $status
