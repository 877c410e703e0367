#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "engine/src/encodable_value.h"
#include "engine/src/event_sink.h"

namespace orvane::platform {

// The stream handler of the platform event channel and the one way native code sends events.
// Every event is a map whose "type" names it. While nobody listens, events are dropped.
class OrvaneEventSink : public std::enable_shared_from_this<OrvaneEventSink> {
 public:
  void onListen(engine::EventSink sink) { sink_ = std::move(sink); }
  void onCancel() { sink_.reset(); }
  bool isListening() const { return sink_.has_value(); }

  // Callable from any thread. Sets "type" in a copy of the payload (overwriting one that is
  // there). Off the main thread the listener is looked up when the event reaches the main
  // thread, not when it was sent.
  void send(const QString& type, engine::EncodableMap payload = {});

 private:
  void deliver(const engine::EncodableMap& event) const;

  std::optional<engine::EventSink> sink_;  // main thread only
};

}  // namespace orvane::platform
