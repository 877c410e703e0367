#include "platform/src/os/pulse/pulse_device_probe.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <QDeadlineTimer>
#include <functional>
#include <string>

namespace orvane::platform {

namespace {

constexpr char kClientName[] = "Orvane permission probe";

// Runs the loop until `done` or the deadline; false on the deadline or a loop failure.
bool runUntil(pa_mainloop* loop, const std::function<bool()>& done,
              const QDeadlineTimer& deadline) {
  while (!done()) {
    const qint64 remainingMs = deadline.remainingTime();
    if (remainingMs == 0)
      return false;
    if (pa_mainloop_prepare(loop, static_cast<int>(remainingMs) * 1000) < 0 ||
        pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
      return false;
  }
  return true;
}

// Waits for one operation; it is cancelled when the wait ends without it.
bool await(pa_mainloop* loop, pa_operation* operation, const QDeadlineTimer& deadline) {
  if (operation == nullptr)
    return false;
  const bool finished = runUntil(
      loop, [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; },
      deadline);
  if (!finished)
    pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return finished;
}

struct ServerNames {
  bool answered = false;
  std::string source;
  std::string sink;
};

}  // namespace

PulseDeviceProbe::~PulseDeviceProbe() {
  disconnect();
}

void PulseDeviceProbe::disconnect() {
  if (context_ != nullptr) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  if (loop_ != nullptr) {
    pa_mainloop_free(loop_);
    loop_ = nullptr;
  }
}

bool PulseDeviceProbe::connect() {
  if (context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY)
    return true;
  disconnect();
  loop_ = pa_mainloop_new();
  if (loop_ == nullptr)
    return false;
  context_ = pa_context_new(pa_mainloop_get_api(loop_), kClientName);
  if (context_ == nullptr ||
      pa_context_connect(context_, server_.isEmpty() ? nullptr : server_.constData(),
                         PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    disconnect();
    return false;
  }
  const QDeadlineTimer deadline(kAnswerBound);
  pa_context* context = context_;
  const bool settled = runUntil(
      loop_,
      [context] {
        const pa_context_state_t state = pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
      },
      deadline);
  if (!settled || pa_context_get_state(context_) != PA_CONTEXT_READY) {
    disconnect();
    return false;
  }
  return true;
}

PulseDeviceReading PulseDeviceProbe::read() {
  PulseDeviceReading reading;
  if (!connect())
    return reading;
  const QDeadlineTimer deadline(kAnswerBound);
  ServerNames names;
  auto onServer = [](pa_context*, const pa_server_info* info, void* user) {
    auto* out = static_cast<ServerNames*>(user);
    if (info == nullptr)
      return;
    out->answered = true;
    out->source = info->default_source_name != nullptr ? info->default_source_name : "";
    out->sink = info->default_sink_name != nullptr ? info->default_sink_name : "";
  };
  if (!await(loop_, pa_context_get_server_info(context_, onServer, &names), deadline) ||
      !names.answered) {
    disconnect();  // a server that stopped answering is asked on a fresh connection next time
    return reading;
  }
  reading.serverAnswered = true;

  if (!names.source.empty()) {
    auto onSource = [](pa_context*, const pa_source_info* info, int eol, void* user) {
      if (eol == 0 && info != nullptr)
        *static_cast<bool*>(user) = true;
    };
    await(loop_,
          pa_context_get_source_info_by_name(context_, names.source.c_str(), onSource,
                                             &reading.defaultSource),
          deadline);
  }
  if (!names.sink.empty()) {
    auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* user) {
      if (eol == 0 && info != nullptr && info->monitor_source != PA_INVALID_INDEX)
        *static_cast<bool*>(user) = true;
    };
    await(loop_,
          pa_context_get_sink_info_by_name(context_, names.sink.c_str(), onSink,
                                           &reading.defaultSinkMonitor),
          deadline);
  }
  return reading;
}

}  // namespace orvane::platform
