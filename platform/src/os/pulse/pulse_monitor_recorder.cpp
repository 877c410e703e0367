/*
 * Records what the default sink plays and hands the samples to a receiver on PulseAudio's thread.
 * open() blocks while connect() goes through its steps in order: reach the server, find the
 * default sink's monitor, start the stream. Each step sleeps in waitFor() until a callback on the
 * loop's thread signals it, and they share one deadline. From then on data arrives through
 * onRead() and a lost server through reportLoss(). The loop's lock guards the state that both
 * threads touch, and the destructor undoes whatever connect() managed to create.
 */
#include "platform/src/os/pulse/pulse_monitor_recorder.h"

#include <pulse/pulseaudio.h>

#include <string>

#include "core/src/util/logger.h"
#include "platform/src/os/pulse/pulse_error_text.h"

namespace orvane::platform {

namespace {

constexpr char kMonitorSource[] = "@DEFAULT_MONITOR@";
constexpr std::uint32_t kSampleRate = 16000;
// 100 ms fragments: two reads per 200 ms drain, so the pending queue stays near one drain's worth.
constexpr std::uint32_t kFragmentBytes = kSampleRate / 10 * 2;

const Logger& log() {
  static const Logger logger(QStringLiteral("orvane.platform.pulse"));
  return logger;
}

MonitorRecorderFailure failure(const char* prefix, int error) {
  return {QString::fromLatin1(prefix) + pulseErrorText(error), error};
}

// Filled by the lookup callbacks while connect() waits; the flags tell an answer without a name
// from no answer yet.
struct MonitorLookup {
  pa_threaded_mainloop* loop = nullptr;
  std::string defaultSink;
  std::string monitor;
  bool serverAnswered = false;
  bool sinkAnswered = false;
};

}  // namespace

PulseMonitorRecorder::PulseMonitorRecorder(Receiver receiver, LossReceiver lost)
    : receiver_(std::move(receiver)), lost_(std::move(lost)) {}

std::variant<std::unique_ptr<MonitorRecorder>, MonitorRecorderFailure> PulseMonitorRecorder::open(
    Receiver receiver, LossReceiver lost) {
  std::unique_ptr<PulseMonitorRecorder> recorder(
      new PulseMonitorRecorder(std::move(receiver), std::move(lost)));
  // On failure the recorder is destroyed here, and its destructor releases whatever connect() had
  // already created.
  if (auto failed = recorder->connect())
    return *failed;
  return recorder;
}

// Each wait releases the loop's lock so that callbacks can run, and takes it again before `done`
// is tested. The timer is set to the absolute deadline, so a later wait gets only what earlier
// ones left: if reaching the server took 2 s of the 5, the remaining steps share 3 s.
bool PulseMonitorRecorder::waitFor(const std::function<bool()>& done) {
  timedOut_ = false;
  pa_time_event* guard = pa_context_rttime_new(
      context_, deadlineUs_,
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* recorder = static_cast<PulseMonitorRecorder*>(self);
        recorder->timedOut_ = true;
        pa_threaded_mainloop_signal(recorder->loop_, 0);
      },
      this);
  while (!done() && !timedOut_)
    pa_threaded_mainloop_wait(loop_);
  if (guard)
    pa_threaded_mainloop_get_api(loop_)->time_free(guard);
  // An answer that arrives together with the time-out still counts.
  return !timedOut_ || done();
}

std::optional<MonitorRecorderFailure> PulseMonitorRecorder::connect() {
  loop_ = pa_threaded_mainloop_new();
  if (!loop_)
    return failure("pa_context_connect failed: ", PA_ERR_INTERNAL);
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Orvane");
  if (!context_)
    return failure("pa_context_connect failed: ", PA_ERR_INTERNAL);
  // Set before the loop starts, so no state change is missed; until then no loop thread runs and
  // no lock is needed.
  pa_context_set_state_callback(context_, &onContextState, this);
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    return failure("pa_context_connect failed: ", pa_context_errno(context_));
  if (pa_threaded_mainloop_start(loop_) < 0)
    return failure("pa_context_connect failed: ", PA_ERR_INTERNAL);

  pa_threaded_mainloop_lock(loop_);
  // Releases the lock on every return below; the loop's thread needs it to go on working.
  struct Unlock {
    pa_threaded_mainloop* loop;
    ~Unlock() { pa_threaded_mainloop_unlock(loop); }
  } unlock{loop_};
  deadlineUs_ = pa_rtclock_now() +
                static_cast<pa_usec_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(kConnectBound).count());

  // Settled means ready or ended; the states between, such as authorizing, keep the wait going.
  const auto contextSettled = [this] {
    const pa_context_state_t state = pa_context_get_state(context_);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
  };
  if (!waitFor(contextSettled))
    return failure("pa_context_connect failed: ", PA_ERR_TIMEOUT);
  if (pa_context_get_state(context_) != PA_CONTEXT_READY)
    return failure("pa_context_connect failed: ", pa_context_errno(context_));

  // The monitor of the default sink, looked up first so that a server without one says so.
  MonitorLookup lookup;
  lookup.loop = loop_;
  pa_operation* server = pa_context_get_server_info(
      context_,
      [](pa_context*, const pa_server_info* info, void* data) {
        auto* found = static_cast<MonitorLookup*>(data);
        if (info && info->default_sink_name)
          found->defaultSink = info->default_sink_name;
        found->serverAnswered = true;
        pa_threaded_mainloop_signal(found->loop, 0);
      },
      &lookup);
  const bool serverAnswered = server && waitFor([&] { return lookup.serverAnswered; });
  if (server)
    pa_operation_unref(server);
  if (!serverAnswered)
    return failure("pa_context_connect failed: ",
                   server ? PA_ERR_TIMEOUT : pa_context_errno(context_));
  if (!lookup.defaultSink.empty()) {
    pa_operation* sink = pa_context_get_sink_info_by_name(
        context_, lookup.defaultSink.c_str(),
        [](pa_context*, const pa_sink_info* info, int eol, void* data) {
          auto* found = static_cast<MonitorLookup*>(data);
          if (info && info->monitor_source_name)
            found->monitor = info->monitor_source_name;
          // The callback runs for the sink and then once more with a positive eol at the end of
          // the list, or with a negative one on an error, so only eol ends the wait.
          if (eol != 0)
            found->sinkAnswered = true;
          pa_threaded_mainloop_signal(found->loop, 0);
        },
        &lookup);
    if (sink) {
      waitFor([&] { return lookup.sinkAnswered; });
      pa_operation_unref(sink);
    }
  }
  if (lookup.monitor.empty())
    return MonitorRecorderFailure{QStringLiteral("no default sink monitor"), PA_ERR_NOENTITY};

  const pa_sample_spec spec{PA_SAMPLE_S16LE, kSampleRate, 1};
  stream_ = pa_stream_new(context_, "Orvane System Audio", &spec, nullptr);
  if (!stream_)
    return failure("pa_stream_connect_record failed: ", pa_context_errno(context_));
  pa_stream_set_state_callback(stream_, &onStreamState, this);
  pa_stream_set_read_callback(stream_, &onRead, this);
  pa_buffer_attr attributes{};
  // The value -1 leaves a size to the server; only the fragment size is asked for: 16000 / 10 * 2
  // = 3200 bytes, which is 1600 samples of two bytes.
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.tlength = static_cast<std::uint32_t>(-1);
  attributes.prebuf = static_cast<std::uint32_t>(-1);
  attributes.minreq = static_cast<std::uint32_t>(-1);
  attributes.fragsize = kFragmentBytes;
  // This connects to the server's alias for the default monitor, not to the name found above,
  // which only serves to show that there is one.
  if (pa_stream_connect_record(stream_, kMonitorSource, &attributes, PA_STREAM_ADJUST_LATENCY) < 0)
    return failure("pa_stream_connect_record failed: ", pa_context_errno(context_));
  const auto streamSettled = [this] {
    const pa_stream_state_t state = pa_stream_get_state(stream_);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
  };
  if (!waitFor(streamSettled))
    return failure("pa_stream_connect_record failed: ", PA_ERR_TIMEOUT);
  if (pa_stream_get_state(stream_) != PA_STREAM_READY)
    return failure("pa_stream_connect_record failed: ", pa_context_errno(context_));
  // From here on a broken connection goes to the loss receiver; before this, connect() returns the
  // failure itself. The lock is still held, so no callback runs in between.
  recording_ = true;
  return std::nullopt;
}

void PulseMonitorRecorder::reportLoss(const QString& reason) {
  if (!recording_)
    return;  // still connecting: the connection's own wait reports it
  // Cleared first, so that a loss is reported once even when the stream and the context both end.
  recording_ = false;
  log().warning(QStringLiteral("the system-audio recording lost its sound server"), reason);
  if (lost_)
    lost_(reason);
}

PulseMonitorRecorder::~PulseMonitorRecorder() {
  if (!loop_)
    return;
  pa_threaded_mainloop_lock(loop_);
  if (stream_) {
    // The callbacks go first, so that this disconnect is not reported as a loss.
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  // The lock must be free before the stop, which waits for the loop's thread to finish and would
  // deadlock otherwise. For the same reason the recorder must not be destroyed from within its
  // receivers, which run on that thread.
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void PulseMonitorRecorder::onContextState(pa_context* context, void* self) {
  auto* recorder = static_cast<PulseMonitorRecorder*>(self);
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_FAILED)
    log().warning(QStringLiteral("the PulseAudio connection failed"),
                  pulseErrorText(pa_context_errno(context)));
  if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
    recorder->reportLoss(QStringLiteral("the sound server connection ended: ") +
                         pulseErrorText(pa_context_errno(context)));
  pa_threaded_mainloop_signal(recorder->loop_, 0);
}

void PulseMonitorRecorder::onStreamState(pa_stream* stream, void* self) {
  auto* recorder = static_cast<PulseMonitorRecorder*>(self);
  const pa_stream_state_t state = pa_stream_get_state(stream);
  const int error = pa_context_errno(pa_stream_get_context(stream));
  if (state == PA_STREAM_FAILED)
    log().warning(QStringLiteral("the system-audio stream failed"), pulseErrorText(error));
  if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
    recorder->reportLoss(QStringLiteral("the sound server ended the system-audio stream: ") +
                         pulseErrorText(error));
  pa_threaded_mainloop_signal(recorder->loop_, 0);
}

void PulseMonitorRecorder::onRead(pa_stream* stream, std::size_t, void* self) {
  auto* recorder = static_cast<PulseMonitorRecorder*>(self);
  // Several fragments may be queued by the time this runs, so it reads until peek finds nothing
  // more. A fragment of 3200 bytes reaches the receiver as 1600 samples.
  for (;;) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
      return;
    // Without data the server reports a hole of that many bytes.
    recorder->receiver_(data, bytes / 2);
    // Every peeked piece, a hole included, must be dropped, or the next peek would return the same
    // one again.
    pa_stream_drop(stream);
  }
}

}  // namespace orvane::platform
