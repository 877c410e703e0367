#!/usr/bin/env bash
# Sourced by run-tests.sh: starts the services the platform tests use when they are missing
# (an X server with a system tray, a D-Bus session bus, a PulseAudio daemon) and stops them on
# exit.
ORVANE_SERVICE_PIDS=()

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 99); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
      ORVANE_SERVICE_PIDS+=($!)
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      # A tray host on our own X server, so tray icons have somewhere to go; ready once its
      # window exists.
      if command -v trayer >/dev/null 2>&1; then
        trayer --edge top --align right --widthtype request --height 32 >/dev/null 2>&1 &
        ORVANE_SERVICE_PIDS+=($!)
        for _ in $(seq 100); do
          xdotool search --class trayer >/dev/null 2>&1 && break
          sleep 0.1
        done
      fi
      break
    fi
  done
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
