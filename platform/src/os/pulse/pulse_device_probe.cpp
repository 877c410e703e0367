#include "platform/src/os/pulse/pulse_device_probe.h"

#include <fcntl.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace orvane::platform {

namespace {

constexpr char kClientName[] = "Orvane permission probe";

using Clock = std::chrono::steady_clock;

}  // namespace

// The connection's state lives on PulseAudio's thread (under the threaded main loop's lock,
// which that thread holds while it dispatches, also while it makes a context: that reads the
// client configuration and may connect to the X server). read() never takes that lock: it wakes
// the thread through a pipe and returns the reading the thread last published.
struct PulseDeviceProbe::Watch {
  QByteArray server;
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  Clock::time_point connectingSince;
  // A question (server, then source and sink) is under way.
  bool asking = false;
  bool askAgain = false;
  Clock::time_point askedAt;
  int outstanding = 0;
  PulseDeviceReading draft;
  PulseDeviceReading reading;
  // What read() answers, published under `publishedLock`.
  std::mutex publishedLock;
  std::condition_variable firstAnswer;
  PulseDeviceReading published;
  std::function<void()> changed;  // under publishedLock
  std::atomic<bool> watched{false};
  // The last published reading says the server was not reached.
  std::atomic<bool> unreachable{false};
  bool settledOnce = false;  // the server answered, or the connection failed, at least once
  bool waitedForFirst = false;
  // read() wakes PulseAudio's thread through this pipe, once per wake-up.
  int wakePipe[2] = {-1, -1};
  pa_io_event* wakeEvent = nullptr;
  std::atomic<bool> wakePending{false};

  void connect() {
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), kClientName);
    if (context == nullptr)
      return;
    pa_context_set_state_callback(context, &Watch::onContextState, this);
    connectingSince = Clock::now();
    if (pa_context_connect(context, server.isEmpty() ? nullptr : server.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      const PulseDeviceReading failed = failedReading(context);
      drop();
      settle(failed);
    }
  }

  // A connection that failed: the server refused this client, or did not answer.
  static PulseDeviceReading failedReading(pa_context* context) {
    PulseDeviceReading reading;
    reading.refused = pa_context_errno(context) == PA_ERR_ACCESS;
    return reading;
  }

  // Leaves the connection; its callbacks are not called any more.
  void drop() {
    if (context != nullptr) {
      pa_context_set_state_callback(context, nullptr, nullptr);
      pa_context_set_subscribe_callback(context, nullptr, nullptr);
      pa_context_disconnect(context);
      pa_context_unref(context);
      context = nullptr;
    }
    asking = false;
    askAgain = false;
    outstanding = 0;
  }

  void ask() {
    if (context == nullptr || pa_context_get_state(context) != PA_CONTEXT_READY)
      return;
    if (asking) {
      askAgain = true;  // a change came while the server was being asked
      return;
    }
    pa_operation* operation = pa_context_get_server_info(context, &Watch::onServer, this);
    if (operation == nullptr)
      return;
    pa_operation_unref(operation);
    asking = true;
    askedAt = Clock::now();
  }

  void publish() {
    std::function<void()> tell;
    {
      const std::lock_guard guard(publishedLock);
      if (settledOnce && !(published == reading))
        tell = changed;
      published = reading;
      settledOnce = true;
      unreachable = !reading.serverAnswered;
    }
    firstAnswer.notify_all();
    if (tell)
      tell();
  }

  void settle(const PulseDeviceReading& answer) {
    reading = answer;
    asking = false;
    publish();
    if (std::exchange(askAgain, false))
      ask();
  }

  // PulseAudio's thread, woken by read(): keeps the connection alive and asking; gives up on a
  // server that does not answer within kAnswerBound and connects anew.
  void refresh() {
    const Clock::time_point now = Clock::now();
    const pa_context_state_t state =
        context == nullptr ? PA_CONTEXT_FAILED : pa_context_get_state(context);
    const bool stalled = (PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY &&
                          now - connectingSince > kAnswerBound) ||
                         (state == PA_CONTEXT_READY && asking && now - askedAt > kAnswerBound);
    if (!PA_CONTEXT_IS_GOOD(state) || stalled) {
      if (stalled) {
        reading = {};
        publish();
      }
      drop();
      connect();
      return;
    }
    ask();
  }

  static void onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* data) {
    auto* watch = static_cast<Watch*>(data);
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    watch->wakePending = false;
    watch->refresh();
  }

  // The caller's side: wakes PulseAudio's thread unless a wake-up is on its way.
  void wake() {
    if (wakePending.exchange(true))
      return;
    const char byte = 1;
    if (::write(wakePipe[1], &byte, 1) != 1)
      wakePending = false;
  }

  // The caller's side: the latest reading; before the first answer of all, waits for it once,
  // briefly.
  PulseDeviceReading latest() {
    std::unique_lock guard(publishedLock);
    if (!settledOnce && !std::exchange(waitedForFirst, true))
      firstAnswer.wait_for(guard, kFirstAnswerWait, [this] { return settledOnce; });
    return published;
  }

  static void onContextState(pa_context* context, void* data) {
    auto* watch = static_cast<Watch*>(data);
    switch (pa_context_get_state(context)) {
      case PA_CONTEXT_READY:
        pa_context_set_subscribe_callback(context, &Watch::onChange, watch);
        if (pa_operation* subscribing = pa_context_subscribe(
                context,
                static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER |
                                                    PA_SUBSCRIPTION_MASK_SINK |
                                                    PA_SUBSCRIPTION_MASK_SOURCE),
                nullptr, nullptr))
          pa_operation_unref(subscribing);
        watch->ask();
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        // Made anew at the next read, or by the next try while someone watches.
        watch->askAgain = false;
        watch->settle(failedReading(context));
        break;
      default:
        break;
    }
  }

  static void onChange(pa_context*, pa_subscription_event_type_t, uint32_t, void* data) {
    static_cast<Watch*>(data)->ask();
  }

  static void onServer(pa_context* context, const pa_server_info* info, void* data) {
    auto* watch = static_cast<Watch*>(data);
    if (context != watch->context)
      return;
    if (info == nullptr) {
      watch->settle({});
      return;
    }
    watch->draft = PulseDeviceReading{true, false, false};
    watch->outstanding = 0;
    if (info->default_source_name != nullptr && *info->default_source_name != '\0') {
      if (pa_operation* operation = pa_context_get_source_info_by_name(
              context, info->default_source_name, &Watch::onSource, watch)) {
        pa_operation_unref(operation);
        ++watch->outstanding;
      }
    }
    if (info->default_sink_name != nullptr && *info->default_sink_name != '\0') {
      if (pa_operation* operation = pa_context_get_sink_info_by_name(
              context, info->default_sink_name, &Watch::onSink, watch)) {
        pa_operation_unref(operation);
        ++watch->outstanding;
      }
    }
    if (watch->outstanding == 0)
      watch->settle(watch->draft);
  }

  // `eol` is 0 for an entry, then 1 at the end of the list, or negative when the lookup failed.
  void entryDone(int eol) {
    if (eol != 0 && --outstanding == 0)
      settle(draft);
  }

  static void onSource(pa_context* context, const pa_source_info* info, int eol, void* data) {
    auto* watch = static_cast<Watch*>(data);
    if (context != watch->context)
      return;
    // The monitor of an output is what the computer plays, not a microphone: a server whose
    // default source is one (no microphone is left) has no input to record the person from.
    if (eol == 0 && info != nullptr && info->monitor_of_sink == PA_INVALID_INDEX)
      watch->draft.defaultSource = true;
    watch->entryDone(eol);
  }

  static void onSink(pa_context* context, const pa_sink_info* info, int eol, void* data) {
    auto* watch = static_cast<Watch*>(data);
    if (context != watch->context)
      return;
    if (eol == 0 && info != nullptr && info->monitor_source != PA_INVALID_INDEX)
      watch->draft.defaultSinkMonitor = true;
    watch->entryDone(eol);
  }
};

PulseDeviceProbe::PulseDeviceProbe(QByteArray server, std::shared_ptr<Scheduler> scheduler)
    : watch_(std::make_unique<Watch>()), scheduler_(std::move(scheduler)) {
  watch_->server = std::move(server);
  if (::pipe2(watch_->wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
    return;
  watch_->loop = pa_threaded_mainloop_new();
  if (watch_->loop == nullptr)
    return;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(watch_->loop);
  watch_->wakeEvent =
      api->io_new(api, watch_->wakePipe[0], PA_IO_EVENT_INPUT, &Watch::onWake, watch_.get());
  if (watch_->wakeEvent == nullptr || pa_threaded_mainloop_start(watch_->loop) < 0) {
    if (watch_->wakeEvent != nullptr)
      api->io_free(watch_->wakeEvent);
    pa_threaded_mainloop_free(watch_->loop);
    watch_->loop = nullptr;
    return;
  }
  watch_->wake();  // connects on PulseAudio's thread
}

PulseDeviceProbe::~PulseDeviceProbe() {
  reconnect_.cancel();
  if (watch_->loop != nullptr) {
    pa_threaded_mainloop_lock(watch_->loop);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(watch_->loop);
    api->io_free(watch_->wakeEvent);
    watch_->drop();
    pa_threaded_mainloop_unlock(watch_->loop);
    pa_threaded_mainloop_stop(watch_->loop);
    pa_threaded_mainloop_free(watch_->loop);
  }
  for (const int fd : watch_->wakePipe) {
    if (fd >= 0)
      ::close(fd);
  }
}

void PulseDeviceProbe::setOnChange(std::function<void()> changed) {
  {
    const std::lock_guard guard(watch_->publishedLock);
    watch_->changed = std::move(changed);
    watch_->watched = bool(watch_->changed);
  }
  if (watch_->loop == nullptr)
    return;
  if (!watch_->watched) {
    reconnect_.cancel();
    return;
  }
  // A server that was lost before anyone watched is tried again from now on.
  watch_->wake();
  if (!reconnect_.isArmed() && scheduler_) {
    Watch* watch = watch_.get();
    reconnect_.arm(scheduler_->periodic(kReconnectInterval, [watch] {
      if (watch->unreachable)
        watch->wake();
    }));
  }
}

PulseDeviceReading PulseDeviceProbe::read() {
  if (watch_->loop == nullptr)
    return {};
  watch_->wake();
  return watch_->latest();
}

}  // namespace orvane::platform
