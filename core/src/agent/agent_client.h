#pragma once

#include <QCoroTask>
#include <functional>

#include "core/src/agent/agent_event.h"
#include "core/src/agent/agent_request.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

// Asks the voice agent one question and streams its answer back.
class AgentClient {
 public:
  using EventHandler = std::function<QCoro::Task<void>(AgentEvent)>;

  virtual ~AgentClient() = default;

  // Sends the question and hands each event to `onEvent` in order, awaiting each call; completes
  // normally only after a completed event. With `replayOnly` the service replays the answer it
  // holds for the request's id instead of answering anew. A failure raised by `onEvent` ends
  // the request and reaches the caller as itself.
  virtual QCoro::Task<void> respond(AgentRequest request, CancellationToken cancellation,
                                    EventHandler onEvent, bool replayOnly) = 0;
};

}  // namespace orvane
