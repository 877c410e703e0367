/*
 * Runs one agent request over an event stream and hands the caller typed events. Each server event
 * is decoded and checked, then the caller's handler is awaited before the event counts as handled.
 * A state object shared by the request and its event handler holds the expected id, whether the
 * final answer was read, and a failure raised on the way. When the stream ends, that state decides
 * between success, the kept failure and an interrupted answer.
 */
#include "core/src/agent/http_agent_client.h"

#include <exception>
#include <memory>

#include "core/src/agent/agent_answer.h"
#include "core/src/agent/agent_failure.h"
#include "core/src/agent/agent_format_exception.h"
#include "core/src/api/api_client.h"
#include "core/src/api/json_map_reader.h"

namespace orvane {

namespace {

// What one stream shares with its event handler.
struct StreamState {
  QString requestId;
  AgentClient::EventHandler onEvent;
  bool completed = false;
  // A failure raised while handling an event. The request layer reports foreign failures of a
  // handler as transport errors (recoverable); this keeps the definitive one to rethrow as is.
  std::exception_ptr handlerFailure;
};

// Parsing without exceptions gives a discarded value for malformed text, so bad JSON and a
// non-object fail with the same error.
nlohmann::json parseEventData(const QString& data) {
  nlohmann::json object = nlohmann::json::parse(data.toStdString(), nullptr, false);
  if (object.is_discarded() || !object.is_object())
    throw AgentFormatException(QStringLiteral("Invalid answer event"));
  return object;
}

// Action and no_action are known only from the final result, so a started event naming them is
// refused.
bool isStartedMode(const QString& mode) {
  return mode == agent_modes::routing || mode == agent_modes::direct || mode == agent_modes::web;
}

AgentEvent decodeEvent(StreamState& state, const ServerSentEvent& event) {
  // Nothing may follow the final answer. A late event fails the request even though the caller has
  // already been given the result.
  if (state.completed)
    throw AgentFormatException(QStringLiteral("Event after completion"));
  const nlohmann::json object = parseEventData(event.data);
  const JsonMapReader reader(object);
  const auto id = object.find("client_request_id");
  // Each event must repeat the request's id, compared exactly, including case.
  if (id == object.end() || !id->is_string() ||
      QString::fromStdString(id->get<std::string>()) != state.requestId)
    throw AgentFormatException(QStringLiteral("Answer request mismatch"));

  if (event.event == QLatin1String("started")) {
    const auto mode = object.find("mode");
    if (mode == object.end() || !mode->is_string() ||
        !isStartedMode(QString::fromStdString(mode->get<std::string>())))
      throw AgentFormatException(QStringLiteral("Invalid answer state"));
    return AgentStarted{QString::fromStdString(mode->get<std::string>())};
  }
  if (event.event == QLatin1String("text_delta"))
    return AgentTextDelta{reader.requireString("delta")};
  if (event.event == QLatin1String("source"))
    return AgentSourceFound{AnswerSource::fromJson(reader.requireObject("source"))};
  if (event.event == QLatin1String("completed")) {
    AgentCompleted completed{AgentResult::fromJson(reader.requireObject("result"))};
    // Set only after the result has passed its checks, so a refused result does not count as
    // completion.
    state.completed = true;
    return completed;
  }
  // A failure the service reports is final, unlike a stream that merely stops, which may be
  // recovered.
  if (event.event == QLatin1String("failed"))
    throw AgentFailure(QStringLiteral("agentFailed"), false);
  throw AgentFormatException(QStringLiteral("Unknown answer event"));
}

// Both parameters are taken by value so the coroutine frame owns them while the caller's handler
// is suspended.
QCoro::Task<void> handleEvent(std::shared_ptr<StreamState> state, ServerSentEvent event) {
  try {
    AgentEvent decoded = decodeEvent(*state, event);
    co_await state->onEvent(std::move(decoded));
  } catch (...) {
    // The failure is stored before it leaves, since the request layer may replace it with its own
    // error.
    state->handlerFailure = std::current_exception();
    throw;
  }
}

}  // namespace

HttpAgentClient::HttpAgentClient(ApiClient& api, DeviceCredential deviceCredential)
    : api_(api), deviceCredential_(std::move(deviceCredential)) {}

QCoro::Task<void> HttpAgentClient::respond(AgentRequest request, CancellationToken cancellation,
                                           EventHandler onEvent, bool replayOnly) {
  const QString credential = co_await deviceCredential_();
  // The state is shared because the handler inside the moved options needs it during the stream,
  // and this coroutine reads it afterwards.
  auto state = std::make_shared<StreamState>();
  state->requestId = request.clientRequestId;
  state->onEvent = std::move(onEvent);

  ApiStreamOptions options;
  options.auth = ApiAuth::device(credential);
  options.body = request.toJson();
  options.cancellation = cancellation;
  options.timeout = kTimeout;
  // The request's id is also the idempotency key, so a replay carries the same key as the first
  // attempt.
  options.idempotencyKey = request.clientRequestId;
  options.onEvent = [state](ServerSentEvent event) { return handleEvent(state, std::move(event)); };
  QString path = QStringLiteral("api/client/v1/agent/respond");
  if (replayOnly)
    path += QStringLiteral("?replay_only=true");

  std::exception_ptr failure;
  try {
    co_await api_.stream(std::move(path), std::move(options));
  } catch (...) {
    failure = std::current_exception();
  }
  // An error from the stream is raised even if the final answer has arrived; the handler's own
  // failure takes precedence over the one the stream reports.
  if (failure)
    std::rethrow_exception(state->handlerFailure ? state->handlerFailure : failure);
  // A stream that closes quietly before the final answer is recoverable, so the caller may ask
  // again with `replayOnly`.
  if (!state->completed)
    throw AgentFailure(QStringLiteral("agentInterrupted"), true);
}

}  // namespace orvane
