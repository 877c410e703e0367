#pragma once

#include <QString>
#include <atomic>

#include "engine/src/binary_messenger.h"
#include "engine/src/event_sink.h"

namespace orvane::engine {

// Shared by the copies of one sink and by its channel, which deactivates it. The messenger is
// used only on the main thread and only while active: the channel deactivates the sink before
// it (and so the messenger it needs) goes away.
struct EventSink::State {
  State(BinaryMessenger* messenger, QString channel)
      : messenger(messenger), channel(std::move(channel)) {}

  BinaryMessenger* messenger;
  const QString channel;
  std::atomic<bool> active{true};
};

}  // namespace orvane::engine
