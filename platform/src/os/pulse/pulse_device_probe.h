#pragma once

#include <QByteArray>
#include <chrono>

struct pa_mainloop;
struct pa_context;

namespace orvane::platform {

// What the PulseAudio server (or PipeWire's PulseAudio service) tells about its default
// devices.
struct PulseDeviceReading {
  bool serverAnswered = false;
  bool defaultSource = false;
  bool defaultSinkMonitor = false;

  bool operator==(const PulseDeviceReading&) const = default;
};

// Reads the default source and the default sink's monitor on one connection of its own, kept
// between readings (the permission page polls several times a second) and opened again after it
// failed. Each reading waits at most kAnswerBound for the server, on the calling thread.
class PulseDeviceProbe {
 public:
  static constexpr std::chrono::milliseconds kAnswerBound{2000};

  // An empty server means the default one.
  explicit PulseDeviceProbe(QByteArray server = {}) : server_(std::move(server)) {}
  ~PulseDeviceProbe();
  PulseDeviceProbe(const PulseDeviceProbe&) = delete;
  PulseDeviceProbe& operator=(const PulseDeviceProbe&) = delete;

  PulseDeviceReading read();

 private:
  bool connect();
  void disconnect();

  QByteArray server_;
  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
};

}  // namespace orvane::platform
