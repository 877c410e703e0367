#include "engine/src/event_sink.h"

#include "engine/src/event_sink_state.h"
#include "engine/src/main_thread.h"
#include "engine/src/method_codec.h"

namespace orvane::engine {

namespace {

// The activity is checked on the main thread, where cancellation happens, so an event sent
// from a worker just before a cancel is dropped rather than delivered after it.
void deliver(const std::shared_ptr<EventSink::State>& state, QByteArray bytes, bool closes) {
  auto onMain = [state, bytes = std::move(bytes), closes] {
    if (!state->active.load())
      return;
    if (closes)
      state->active.store(false);
    state->messenger->send(state->channel, bytes);
  };
  if (isMainThread())
    onMain();
  else
    postToMainThread(std::move(onMain));
}

}  // namespace

void EventSink::success(const EncodableValue& event) const {
  deliver(state_, encodeSuccessEnvelope(event), false);
}

void EventSink::error(const QString& code, const QString& message,
                      const EncodableValue& details) const {
  deliver(state_, encodeErrorEnvelope({code, message, details}), false);
}

// An empty message ends the stream.
void EventSink::endOfStream() const {
  deliver(state_, QByteArray(), true);
}

bool EventSink::isActive() const {
  return state_->active.load();
}

}  // namespace orvane::engine
