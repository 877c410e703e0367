#pragma once

#include <functional>

#include "engine/src/encodable_value.h"
#include "engine/src/event_sink.h"

namespace orvane::engine {

// The native side of an event channel: told when the application starts and stops listening.
struct StreamHandler {
  std::function<void(const EncodableValue& arguments, EventSink sink)> onListen;
  std::function<void(const EncodableValue& arguments)> onCancel;  // optional
};

}  // namespace orvane::engine
