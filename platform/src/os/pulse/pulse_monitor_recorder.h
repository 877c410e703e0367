#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace orvane::platform {

// Why the recorder could not start: the text (one of the prefixes below, then PulseAudio's
// words) and PulseAudio's error number.
struct PulseFailure {
  QString message;
  int code = 0;
};

// Records what the default sink plays, from its monitor source, as s16le 16 kHz mono (the server
// converts). Runs on PulseAudio's threaded main loop; the receiver is called on that thread.
// A monitor hears everything the computer plays, this process included.
class PulseMonitorRecorder {
 public:
  // `bytes` holds `samples` native 16-bit samples, or is null for a stretch the server lost
  // (silence of that length stands in for it).
  using Receiver = std::function<void(const void* bytes, std::size_t samples)>;
  // Called once, on PulseAudio's thread, when the recording stream ends without being closed
  // here (the server went away or dropped the stream), with the reason.
  using LossReceiver = std::function<void(const QString& reason)>;

  // How long connecting may take in all; a healthy server answers in milliseconds, a stopped
  // one never.
  static constexpr std::chrono::milliseconds kConnectBound{5000};

  // Connects to the server (PULSE_SERVER or the user's) and returns once the stream records,
  // blocking the calling thread for at most kConnectBound: call it off the main thread.
  // Failure texts: "pa_context_connect failed: ", "no default sink monitor",
  // "pa_stream_connect_record failed: ", followed by PulseAudio's text where there is one.
  static std::variant<std::unique_ptr<PulseMonitorRecorder>, PulseFailure> open(
      Receiver receiver, LossReceiver lost = {});
  // Disconnects; once it returns the receiver is not called again.
  ~PulseMonitorRecorder();
  PulseMonitorRecorder(const PulseMonitorRecorder&) = delete;
  PulseMonitorRecorder& operator=(const PulseMonitorRecorder&) = delete;

 private:
  PulseMonitorRecorder(Receiver receiver, LossReceiver lost);
  std::optional<PulseFailure> connect();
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
