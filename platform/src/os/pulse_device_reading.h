#pragma once

namespace orvane::platform {

// What the PulseAudio server (or PipeWire's PulseAudio service) tells about its default
// devices.
struct PulseDeviceReading {
  bool serverAnswered = false;
  // The default source is a microphone: there is one, and it is not the monitor of an output.
  bool defaultSource = false;
  bool defaultSinkMonitor = false;
  // The server runs but refused this client (access denied), as one that admits only some
  // users or applications does.
  bool refused = false;

  bool operator==(const PulseDeviceReading&) const = default;
};

}  // namespace orvane::platform
