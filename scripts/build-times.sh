#!/usr/bin/env bash
# Prints how long the build takes:
#   1. a cold build: a private, emptied compiler cache, a fresh build folder;
#   2. a clean clone's build with the developer's own (warm) cache, with its ccache hit counts;
#   3. the ten slowest compile units of the cold build.
# Options: --cold-only, --warm-only. Uses a temporary folder under ${TMPDIR:-/tmp}; it is removed
# at the end. Run it with nothing else busy on the machine: the figures are wall times.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DIR=$PWD
RUN_COLD=1
RUN_WARM=1
case "${1:-}" in
--cold-only) RUN_WARM=0 ;;
--warm-only) RUN_COLD=0 ;;
"") ;;
*)
  echo "usage: $0 [--cold-only|--warm-only]" >&2
  exit 2
  ;;
esac

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvane-build-times.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

configure() { # source folder, build folder
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON >/dev/null
}

timed_build() { # label, build folder
  local start end
  start=$(date +%s)
  cmake --build "$2" --parallel "$(nproc)" >"$WORK/$1.log" 2>&1 || {
    tail -40 "$WORK/$1.log" >&2
    echo "$1 build failed" >&2
    exit 1
  }
  end=$(date +%s)
  printf '%s build: %d s wall on %d cores\n' "$1" $((end - start)) "$(nproc)"
}

slowest_units() { # build folder
  # .ninja_log: start ms, end ms, mtime, output, hash (one line per output built).
  echo "Ten slowest compile units:"
  awk -F'\t' '!/^#/ && $4 ~ /\.o$/ { printf "%8.1f s  %s\n", ($2 - $1) / 1000, $4 }' \
    "$1/.ninja_log" | sort -rn | awk 'NR <= 10'
}

if ((RUN_COLD)); then
  export CCACHE_DIR="$WORK/ccache"
  ccache -C >/dev/null
  ccache -z >/dev/null
  configure "$SOURCE_DIR" "$WORK/cold"
  timed_build cold "$WORK/cold"
  slowest_units "$WORK/cold"
  rm -rf "$WORK/cold" "$CCACHE_DIR"
  unset CCACHE_DIR
fi

if ((RUN_WARM)); then
  # A clone in another folder, as CI makes one: only committed files take part.
  git clone --quiet --no-hardlinks "$SOURCE_DIR" "$WORK/clone"
  if [[ -d "$SOURCE_DIR/third_party" && ! -e "$WORK/clone/third_party" ]]; then
    ln -s "$SOURCE_DIR/third_party" "$WORK/clone/third_party"
  fi
  ccache -z >/dev/null
  configure "$WORK/clone" "$WORK/clone/build"
  timed_build warm-clone "$WORK/clone/build"
  ccache -s | grep -E 'Hits|Misses|Cacheable' || ccache -s
fi
