# Sourced by run-tests.sh and run-sanitizers.sh.
#
#   orvane_ctest_shards <build dir> <shards> <jobs per shard> <log name> [ctest arguments...]
#
# Runs the tests of a build folder as shards of every <shards>-th test, all at once, each with
# services of its own (X server and tray, D-Bus, PulseAudio) and <jobs per shard> tests at a
# time. The tests on an X server run one at a time within a shard: in one shard that chain, not
# the processors, would set the run's length. Each shard's output goes to
# <build dir>/<log name>-<shard>.log and is printed once all have ended; the call fails when a
# shard failed.
orvane_ctest_shards() {
  local build_dir=$1 shards=$2 jobs=$3 log=$4
  shift 4
  # The test lists are found by running each test executable when CTest first reads them after
  # a build; read them once here, so the shards neither write the same lists at once nor number
  # the tests differently.
  ctest --test-dir "$build_dir" -N >/dev/null
  local pids=() shard status=0
  for shard in $(seq "$shards"); do
    (
      unset DISPLAY DBUS_SESSION_BUS_ADDRESS
      XDG_RUNTIME_DIR=$(mktemp -d /tmp/orvane-runtime-XXXXXX)
      export XDG_RUNTIME_DIR
      source scripts/test-services.sh
      trap 'orvane_stop_services; rm -rf "$XDG_RUNTIME_DIR"' EXIT
      ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" \
        -I "$shard,,$shards" "$@" >"$build_dir/$log-$shard.log" 2>&1
    ) &
    pids+=($!)
  done
  for shard in $(seq "$shards"); do
    wait "${pids[$((shard - 1))]}" || status=1
    echo "=== shard $shard of $shards"
    cat "$build_dir/$log-$shard.log"
  done
  return $status
}
