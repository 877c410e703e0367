#pragma once

#include <QString>
#include <cstddef>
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

  // Connects to the server (PULSE_SERVER or the user's) and returns once the stream records.
  // Failure texts: "pa_context_connect failed: ", "no default sink monitor",
  // "pa_stream_connect_record failed: ", followed by PulseAudio's text where there is one.
  static std::variant<std::unique_ptr<PulseMonitorRecorder>, PulseFailure> open(Receiver receiver);
  // Disconnects; once it returns the receiver is not called again.
  ~PulseMonitorRecorder();
  PulseMonitorRecorder(const PulseMonitorRecorder&) = delete;
  PulseMonitorRecorder& operator=(const PulseMonitorRecorder&) = delete;

 private:
  explicit PulseMonitorRecorder(Receiver receiver);
  std::optional<PulseFailure> connect();
  // Waits (under the loop's lock) until `done` holds or the bound passes; false on time-out.
  bool waitFor(const std::function<bool()>& done);

  static void onContextState(pa_context* context, void* self);
  static void onStreamState(pa_stream* stream, void* self);
  static void onRead(pa_stream* stream, std::size_t length, void* self);

  Receiver receiver_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool timedOut_ = false;
};

}  // namespace orvane::platform
