#include "platform/src/os/pulse/pulse_device_probe.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <utility>

namespace orvane::platform {

namespace {

constexpr char kClientName[] = "Orvane permission probe";

using Clock = std::chrono::steady_clock;

}  // namespace

// Everything below runs under the threaded main loop's lock: its callbacks on PulseAudio's
// thread (which holds the lock while it dispatches), read() on the caller's. Connections are
// made on PulseAudio's thread only: making a context reads the client configuration and may open
// a connection to the X server for it.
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
  // The server answered, or the connection failed, at least once.
  bool settledOnce = false;
  bool waitedForFirst = false;
  bool reconnecting = false;  // a new connection is on its way to PulseAudio's thread

  void connect() {
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), kClientName);
    if (context == nullptr)
      return;
    pa_context_set_state_callback(context, &Watch::onContextState, this);
    connectingSince = Clock::now();
    if (pa_context_connect(context, server.isEmpty() ? nullptr : server.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      drop();
      settle({});
    }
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

  void settle(const PulseDeviceReading& answer) {
    reading = answer;
    asking = false;
    settledOnce = true;
    pa_threaded_mainloop_signal(loop, 0);
    if (std::exchange(askAgain, false))
      ask();
  }

  // Leaves the connection and makes a new one on PulseAudio's thread.
  void reconnect() {
    drop();
    if (std::exchange(reconnecting, true))
      return;
    pa_mainloop_api_once(
        pa_threaded_mainloop_get_api(loop),
        [](pa_mainloop_api*, void* data) {
          auto* watch = static_cast<Watch*>(data);
          watch->reconnecting = false;
          watch->drop();
          watch->connect();
        },
        this);
  }

  // The caller's side: keeps the connection alive and asking; gives up on a server that does
  // not answer within kAnswerBound.
  void refresh() {
    const Clock::time_point now = Clock::now();
    const pa_context_state_t state =
        context == nullptr ? PA_CONTEXT_FAILED : pa_context_get_state(context);
    const bool stalled = (PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY &&
                          now - connectingSince > kAnswerBound) ||
                         (state == PA_CONTEXT_READY && asking && now - askedAt > kAnswerBound);
    if (reconnecting)
      return;
    if (!PA_CONTEXT_IS_GOOD(state) || stalled) {
      if (stalled)
        reading = {};
      reconnect();
      return;
    }
    ask();
  }

  // Waits, once and briefly, for the first answer.
  void awaitFirstAnswer() {
    if (settledOnce || std::exchange(waitedForFirst, true))
      return;
    struct Expiry {
      pa_threaded_mainloop* loop;
      bool expired = false;
    } expiry{loop};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    timeval at{};
    pa_gettimeofday(&at);
    pa_timeval_add(&at,
                   static_cast<pa_usec_t>(std::chrono::microseconds(kFirstAnswerWait).count()));
    pa_time_event* timer = api->time_new(
        api, &at,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
          auto* waiting = static_cast<Expiry*>(data);
          waiting->expired = true;
          pa_threaded_mainloop_signal(waiting->loop, 0);
        },
        &expiry);
    if (timer == nullptr)
      return;
    while (!settledOnce && !expiry.expired)
      pa_threaded_mainloop_wait(loop);
    api->time_free(timer);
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
        // Made anew at the next read.
        watch->askAgain = false;
        watch->settle({});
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
    if (eol == 0 && info != nullptr)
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

PulseDeviceProbe::PulseDeviceProbe(QByteArray server) : watch_(std::make_unique<Watch>()) {
  watch_->server = std::move(server);
  watch_->loop = pa_threaded_mainloop_new();
  if (watch_->loop == nullptr)
    return;
  if (pa_threaded_mainloop_start(watch_->loop) < 0) {
    pa_threaded_mainloop_free(watch_->loop);
    watch_->loop = nullptr;
    return;
  }
  pa_threaded_mainloop_lock(watch_->loop);
  watch_->reconnect();
  pa_threaded_mainloop_unlock(watch_->loop);
}

PulseDeviceProbe::~PulseDeviceProbe() {
  if (watch_->loop == nullptr)
    return;
  pa_threaded_mainloop_lock(watch_->loop);
  watch_->drop();
  pa_threaded_mainloop_unlock(watch_->loop);
  pa_threaded_mainloop_stop(watch_->loop);
  pa_threaded_mainloop_free(watch_->loop);
}

PulseDeviceReading PulseDeviceProbe::read() {
  if (watch_->loop == nullptr)
    return {};
  pa_threaded_mainloop_lock(watch_->loop);
  watch_->refresh();
  watch_->awaitFirstAnswer();
  const PulseDeviceReading reading = watch_->reading;
  pa_threaded_mainloop_unlock(watch_->loop);
  return reading;
}

}  // namespace orvane::platform
