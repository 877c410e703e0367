#!/usr/bin/env bash
# Sourced by run-tests.sh: starts the services the platform tests use when they are missing
# (an X server with a system tray, a D-Bus session bus, a PulseAudio daemon) and stops them on
# exit.
ORVANE_SERVICE_PIDS=()

if [ -z "${DISPLAY:-}" ]; then
  # The server picks a free display number itself and names it once it listens: several test
  # runs started at once (the sanitizer run's shards) never race for one number.
  ORVANE_DISPLAY_FILE=$(mktemp /tmp/orvane-display-XXXXXX)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$ORVANE_DISPLAY_FILE" \
    >/dev/null 2>&1 &
  ORVANE_SERVICE_PIDS+=($!)
  for _ in $(seq 100); do [ -s "$ORVANE_DISPLAY_FILE" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$ORVANE_DISPLAY_FILE")"
  rm -f "$ORVANE_DISPLAY_FILE"
  # A tray host on our own X server, so tray icons have somewhere to go; ready once its window
  # exists.
  if command -v trayer >/dev/null 2>&1; then
    trayer --edge top --align right --widthtype request --height 32 >/dev/null 2>&1 &
    ORVANE_SERVICE_PIDS+=($!)
    for _ in $(seq 100); do
      xdotool search --class trayer >/dev/null 2>&1 && break
      sleep 0.1
    done
  fi
fi

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  eval "$(dbus-launch --sh-syntax)"
  ORVANE_SERVICE_PIDS+=("$DBUS_SESSION_BUS_PID")
fi

if ! pactl info >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/orvane-runtime-XXXXXX)}
  chmod 700 "$XDG_RUNTIME_DIR"
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit --system=false \
    -n --load="module-null-sink sink_name=orvane_test_sink" \
    --load="module-native-protocol-unix" >/dev/null 2>&1 &
  ORVANE_SERVICE_PIDS+=($!)
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi

orvane_stop_services() {
  for pid in "${ORVANE_SERVICE_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap orvane_stop_services EXIT
