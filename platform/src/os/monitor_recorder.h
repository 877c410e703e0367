#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <variant>

namespace orvane::platform {

// Why a recording of the sink's monitor could not start: the text and the sound server's error
// number.
struct MonitorRecorderFailure {
  QString message;
  int code = 0;
};

// A running recording of what the default sink plays, from its monitor source, as s16le 16 kHz
// mono. A monitor hears everything the computer plays, this process included. Destroying it
// disconnects; once it is destroyed the receiver is not called again.
class MonitorRecorder {
 public:
  // `bytes` holds `samples` native 16-bit samples, or is null for a stretch the server lost
  // (silence of that length stands in for it). Called on the sound server's thread.
  using Receiver = std::function<void(const void* bytes, std::size_t samples)>;
  // Called once, on the sound server's thread, when the recording stream ends without being
  // closed here (the server went away or dropped the stream), with the reason.
  using LossReceiver = std::function<void(const QString& reason)>;
  // Starts a recording and returns once it records or failed, blocking the calling thread for
  // a bounded time: call it off the main thread.
  using Opener =
      std::function<std::variant<std::unique_ptr<MonitorRecorder>, MonitorRecorderFailure>(
          Receiver receiver, LossReceiver lost)>;

  virtual ~MonitorRecorder() = default;
};

}  // namespace orvane::platform
