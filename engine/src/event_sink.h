#pragma once

#include <QString>
#include <memory>

#include "engine/src/encodable_value.h"
#include "engine/src/engine_export.h"

namespace orvane::engine {

// The native side's handle to one listening of an event channel, given to the stream
// handler's onListen. Callable from any thread; events reach the application through the main
// thread in the order they were sent from one thread. Once the application cancels (or
// listens again, or the channel goes away, or endOfStream was sent), the sink is inactive
// and drops what it is given.
class ORVANE_ENGINE_EXPORT EventSink {
 public:
  void success(const EncodableValue& event) const;
  void error(const QString& code, const QString& message = {},
             const EncodableValue& details = {}) const;
  void endOfStream() const;
  bool isActive() const;

  struct State;
  explicit EventSink(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvane::engine
