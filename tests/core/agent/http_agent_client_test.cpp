// The agent client against the loopback service: the request it sends and how it checks every
// event of the answer stream.
#include <gtest/gtest.h>

#include <variant>

#include "core/src/agent/agent_failure.h"
#include "core/src/agent/agent_format_exception.h"
#include "core/src/agent/http_agent_client.h"
#include "core/src/api/api_client.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/json_field_exception.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/service/server_sent_events.h"

namespace orvane {
namespace {

using test::EventScript;
using test::failureOf;
using test::LoopbackService;
using test::runTask;

const QString kRoute = QStringLiteral("/api/client/v1/agent/respond");
const QString kId = QStringLiteral("0e3a8f62-1b7c-4d2e-9f10-abcdef012345");
const QByteArray kIdJson = R"("client_request_id":"0e3a8f62-1b7c-4d2e-9f10-abcdef012345")";

QByteArray data(const QByteArray& members) {
  return "{" + kIdJson + (members.isEmpty() ? QByteArray() : "," + members) + "}";
}

AgentRequest request() {
  return AgentRequest{kId,
                      QStringLiteral("What is the weather?"),
                      instantFromMicros(1'740'816'930'123'456),
                      QStringLiteral("CET"),
                      60,
                      QStringLiteral("en-US")};
}

class HttpAgentClientTest : public ::testing::Test {
 protected:
  LoopbackService service;
  test::FakeScheduler scheduler;
  ApiClient api{QStringLiteral("2.0.0"), ClientApiConfig(service.baseUrl()), scheduler};
  HttpAgentClient client{api, []() -> QCoro::Task<QString> { co_return QStringLiteral("dev"); }};
  QList<AgentEvent> events;

  void answerWith(const EventScript& script) {
    service.route("POST", kRoute,
                  [script](const auto& exchange) { test::writeEventStream(exchange, script); });
  }

  QCoro::Task<void> respond(bool replayOnly = false) {
    return client.respond(
        request(), CancellationToken(),
        [this](AgentEvent event) -> QCoro::Task<void> {
          events.append(std::move(event));
          co_return;
        },
        replayOnly);
  }
};

TEST_F(HttpAgentClientTest, AStreamOfFourEventsEndsNormally) {
  answerWith({{"started", data(R"("mode":"direct")")},
              {"text_delta", data(R"("delta":"Sunny")")},
              {"text_delta", data(R"("delta":" today")")},
              {"completed", data(R"("result":{"mode":"direct","text":"Sunny today"})")}});
  runTask(respond());
  ASSERT_EQ(events.size(), 4);
  EXPECT_EQ(events[0], AgentEvent(AgentStarted{QStringLiteral("direct")}));
  EXPECT_EQ(events[2], AgentEvent(AgentTextDelta{QStringLiteral(" today")}));
  EXPECT_EQ(std::get<AgentCompleted>(events[3]).result.text, QStringLiteral("Sunny today"));

  const auto& sent = service.requests().last();
  EXPECT_EQ(sent.query, QString());
  EXPECT_EQ(sent.header("authorization"), "Bearer dev");
  EXPECT_EQ(sent.header("idempotency-key"), kId.toUtf8());
  EXPECT_EQ(sent.body, "{" + kIdJson +
                           R"(,"transcript":"What is the weather?",)"
                           R"("reference_time":"2025-03-01T08:15:30.123456Z","time_zone":"CET",)"
                           R"("utc_offset_minutes":60,"locale":"en-US"})");
}

TEST_F(HttpAgentClientTest, AReplayAsksForTheHeldAnswerWithTheSameKey) {
  answerWith({{"completed", data(R"("result":{"mode":"no_action"})")}});
  runTask(respond(true));
  const auto& sent = service.requests().last();
  EXPECT_EQ(sent.query, QStringLiteral("replay_only=true"));
  EXPECT_EQ(sent.header("idempotency-key"), kId.toUtf8());
}

// Every definitive failure reaches the caller as itself, not as the request layer's transport
// error (which would count as recoverable).
TEST_F(HttpAgentClientTest, BadStreamsFailWithTheirOwnError) {
  const QByteArray started = data(R"("mode":"web")");
  const QByteArray completed = data(R"("result":{"mode":"direct","text":"x"})");
  const struct {
    const char* name;
    EventScript script;
    const char* formatMessage;  // null: an AgentFailure
    const char* failureKey;
    bool recoverable;
  } cases[] = {
      {"failed event", {{"started", started}, {"failed", data({})}}, nullptr, "agentFailed", false},
      {"ended early",
       {{"started", started}, {"text_delta", data(R"("delta":"x")")}},
       nullptr,
       "agentInterrupted",
       true},
      {"other request",
       {{"started",
         R"({"client_request_id":"0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345","mode":"web"})"}},
       "Answer request mismatch",
       nullptr,
       false},
      {"keep-alive", {{"ping", data({})}}, "Unknown answer event", nullptr, false},
      {"no event name", {{"", data({})}}, "Unknown answer event", nullptr, false},
      {"after completion",
       {{"completed", completed}, {"text_delta", data(R"("delta":"x")")}},
       "Event after completion",
       nullptr,
       false},
      {"bad state",
       {{"started", data(R"("mode":"action")")}},
       "Invalid answer state",
       nullptr,
       false},
      {"web without sources",
       {{"completed", data(R"("result":{"mode":"web","text":"x","sources":[]})")}},
       "Incomplete answer",
       nullptr,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answerWith(c.script);
    std::exception_ptr failure;
    try {
      runTask(respond());
    } catch (...) {
      failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    try {
      std::rethrow_exception(failure);
    } catch (const AgentFormatException& error) {
      ASSERT_TRUE(c.formatMessage) << error.what();
      EXPECT_EQ(error.message(), QString::fromUtf8(c.formatMessage));
    } catch (const AgentFailure& error) {
      ASSERT_TRUE(c.failureKey) << error.what();
      EXPECT_EQ(error.errorKey(), QString::fromUtf8(c.failureKey));
      EXPECT_EQ(error.recoverable(), c.recoverable);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "unexpected " << error.what();
    }
  }
}

TEST_F(HttpAgentClientTest, AMistypedMemberIsATypeErrorAndAnErrorAnswerAnApiException) {
  answerWith({{"text_delta", data(R"("delta":5)")}});
  EXPECT_TRUE(failureOf<JsonFieldException>(respond()));

  service.respondJson("POST", kRoute, 409,
                      R"({"error":{"code":"agent_in_progress","message":"busy"}})");
  const auto error = failureOf<ApiException>(respond());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), QStringLiteral("agent_in_progress"));
}

TEST_F(HttpAgentClientTest, ACredentialFailureSendsNothing) {
  HttpAgentClient unsigned_{api, []() -> QCoro::Task<QString> {
                              throw ApiException::notSignedIn();
                              co_return QString();
                            }};
  EXPECT_TRUE(failureOf<ApiException>(unsigned_.respond(
      request(), CancellationToken(), [](AgentEvent) -> QCoro::Task<void> { co_return; }, false)));
  EXPECT_TRUE(service.requests().isEmpty());
}

}  // namespace
}  // namespace orvane
