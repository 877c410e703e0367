#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "platform/src/os/monitor_recorder.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace orvane::platform {

// The monitor recording over PulseAudio (the server converts to 16 kHz mono). Runs on PulseAudio's
// threaded main loop; the receivers are called on that thread.
class PulseMonitorRecorder final : public MonitorRecorder {
 public:
  // How long connecting may take in all; a healthy server answers in milliseconds, a stopped
  // one never.
  static constexpr std::chrono::milliseconds kConnectBound{5000};

  // Connects to the server (PULSE_SERVER or the user's) and returns once the stream records,
  // blocking the calling thread for at most kConnectBound: call it off the main thread.
  // Failure texts: "pa_context_connect failed: ", "no default sink monitor",
  // "pa_stream_connect_record failed: ", followed by PulseAudio's text where there is one.
  static std::variant<std::unique_ptr<MonitorRecorder>, MonitorRecorderFailure> open(
      Receiver receiver, LossReceiver lost = {});
  // Disconnects; once it returns the receiver is not called again.
  ~PulseMonitorRecorder() override;
  PulseMonitorRecorder(const PulseMonitorRecorder&) = delete;
  PulseMonitorRecorder& operator=(const PulseMonitorRecorder&) = delete;

 private:
  PulseMonitorRecorder(Receiver receiver, LossReceiver lost);
  std::optional<MonitorRecorderFailure> connect();
  // Waits (under the loop's lock) until `done` holds or the connection's deadline passes; false
  // on time-out.
  bool waitFor(const std::function<bool()>& done);
  // Under the loop's lock: reports the end of a stream that was recording.
  void reportLoss(const QString& reason);

  static void onContextState(pa_context* context, void* self);
  static void onStreamState(pa_stream* stream, void* self);
  static void onRead(pa_stream* stream, std::size_t length, void* self);

  Receiver receiver_;
  LossReceiver lost_;
  std::uint64_t deadlineUs_ = 0;  // of the connection, on PulseAudio's real-time clock
  bool recording_ = false;        // the stream reached READY
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool timedOut_ = false;
};

}  // namespace orvane::platform
