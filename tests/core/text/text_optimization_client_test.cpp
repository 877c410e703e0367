/*
 * Drives the text optimization clients against a loopback HTTP service and checks both the request
 * that is sent and the text that comes back. A dictated envelope passes through the optimizer,
 * HttpPolishClient and ApiClient to the service, whose prepared JSON becomes the optimized text
 * while the raw transcript stays as it was. The answer has to be prepared before the task runs,
 * and time-outs depend on a fake scheduler that a test moves by hand. polishFinalText sits on top
 * and turns a failure into the recognised text plus a reason. The rule based client, the reason
 * mapping and the factory are tested without the service.
 */
#include <gtest/gtest.h>

#include "core/src/api/api_client.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/http_polish_client.h"
#include "core/src/scenes/scene_catalog.h"
#include "core/src/text/final_text_polish.h"
#include "core/src/text/rule_based_text_optimization_client.h"
#include "core/src/text/server_text_optimization_client.h"
#include "core/src/text/text_optimization_client_factory.h"
#include "core/src/text/text_optimization_errors.h"
#include "core/src/text/voice_input_fallback_reason.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;

const QString kPolishPath = QStringLiteral("/api/client/v1/text/polish");

QString s(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Builds an envelope as recognition leaves it, with the same text as raw and optimized. The raw
// field has to be copied first, since the second assignment moves the string away. The mode keeps
// its default, which the clients treat as dictation rather than a meeting.
SpeechTextEnvelope dictation(QString raw) {
  SpeechTextEnvelope envelope;
  envelope.rawTranscript = raw;
  envelope.optimizedText = std::move(raw);
  return envelope;
}

// Token source for HttpPolishClient; it completes without suspending, so it adds no waiting to a
// request.
QCoro::Task<QString> deviceToken() {
  co_return QStringLiteral("device-token");
}

class TextOptimizationClientTest : public testing::Test {
 protected:
  // A later call replaces the earlier answer, which lets one test play two answers in turn.
  void answer(const char* json) { service.respondJson("POST", kPolishPath, 200, json); }
  // Reads the latest request, so it belongs after a finished optimize call that was expected to
  // reach the service.
  nlohmann::json lastBody() const {
    EXPECT_FALSE(service.requests().isEmpty());
    return nlohmann::json::parse(service.requests().last().body.toStdString());
  }

  // The order of these members matters. The client is built from the service's base URL and the
  // scheduler, and the polish client and optimizer build on it in turn; destruction then runs the
  // other way round.
  test::LoopbackService service;
  test::FakeScheduler scheduler;
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  std::shared_ptr<HttpPolishClient> polish = std::make_shared<HttpPolishClient>(api, &deviceToken);
  // A fixed request id makes the whole JSON body predictable, so tests can compare it in one
  // piece.
  ServerTextOptimizationClient optimizer{polish, [] { return QStringLiteral("req-1"); }};
};

// Without a scene, applyScene is not called. The expected body is compared as a whole JSON value,
// so an extra or missing key fails the case while key order and spacing do not matter.
struct RequestCase {
  const char* name;
  VoiceInputPolishLevel level;
  std::optional<SceneContext> scene;
  const char* expectedBody;
};

class PolishRequestCases : public TextOptimizationClientTest,
                           public testing::WithParamInterface<RequestCase> {};

// The threefold "好的" is folded to one before sending, so the service gets "好的，我们走", yet the
// returned envelope keeps the unfolded raw transcript. The scene id "x" in the answer matches none
// of the cases and does no harm outside the terminal scene.
TEST_P(PolishRequestCases, CarryLevelSceneAndInstructions) {
  const RequestCase& c = GetParam();
  answer(R"({"client_request_id": "req-1", "polished_text": "Polished.", "scene_id": "x"})");
  optimizer.applyPolishLevel(c.level);
  if (c.scene)
    optimizer.applyScene(*c.scene);
  const SpeechTextEnvelope polished =
      runTask(optimizer.optimize(dictation(s("好的好的好的，我们走"))));
  EXPECT_EQ(polished.optimizedText, QStringLiteral("Polished."));
  EXPECT_EQ(polished.rawTranscript, s("好的好的好的，我们走"));
  EXPECT_EQ(lastBody(), nlohmann::json::parse(c.expectedBody));
  // The header carries the same id as client_request_id in the body.
  EXPECT_EQ(service.requests().last().header("idempotency-key"), "req-1");
}

// Level high is sent as "strong" and medium as "medium". A built-in scene with its own prompt
// sends just its id, and one with a changed prompt sends the id and the instructions. A scene the
// catalogue does not know sends its instructions without an id.
INSTANTIATE_TEST_SUITE_P(
    Table, PolishRequestCases,
    testing::Values(RequestCase{"no_scene_high", VoiceInputPolishLevel::high, std::nullopt,
                                R"({"client_request_id": "req-1", "source_text": "好的，我们走",
                        "polish_level": "strong"})"},
                    RequestCase{"built_in_scene_medium", VoiceInputPolishLevel::medium,
                                SceneCatalog::scene(QStringLiteral("code")).asContext(),
                                R"({"client_request_id": "req-1", "source_text": "好的，我们走",
                        "polish_level": "medium", "scene_id": "code"})"},
                    RequestCase{"overridden_scene", VoiceInputPolishLevel::high,
                                SceneContext{QStringLiteral("email"), QStringLiteral("Email"),
                                             QStringLiteral("Sign as Li.")},
                                R"({"client_request_id": "req-1", "source_text": "好的，我们走",
                        "polish_level": "strong", "scene_id": "email",
                        "custom_instructions": "Sign as Li."})"},
                    RequestCase{"unknown_scene_with_prompt", VoiceInputPolishLevel::high,
                                SceneContext{QStringLiteral("mine"), QStringLiteral("Mine"),
                                             QStringLiteral("Be brief.")},
                                R"({"client_request_id": "req-1", "source_text": "好的，我们走",
                        "polish_level": "strong", "custom_instructions": "Be brief."})"}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// The text is the protected term twice over. Without the protection it would be open to the same
// folding that shortens "好的好的好的" in the request cases.
TEST_F(TextOptimizationClientTest, ProtectedTermsAreNotFoldedInTheSourceText) {
  answer(R"({"polished_text": "ok"})");
  optimizer.applyProtectedTerms({s("哈哈哈")});
  runTask(optimizer.optimize(dictation(s("哈哈哈哈哈哈"))));
  EXPECT_EQ(lastBody()["source_text"], "哈哈哈哈哈哈");
}

// No answer is prepared, and the check at the end covers the three calls together. Off returns the
// envelope untouched, filler word included, while a meeting is still cleaned locally.
TEST_F(TextOptimizationClientTest, NothingIsSentAtLevelOffForBlankTextOrForMeetings) {
  optimizer.applyPolishLevel(VoiceInputPolishLevel::off);
  const SpeechTextEnvelope envelope = dictation(s("嗯，好的"));
  EXPECT_EQ(runTask(optimizer.optimize(envelope)), envelope);

  // Back to high, so that the blank text and the meeting are kept from the service for their own
  // sake and not because of the level.
  optimizer.applyPolishLevel(VoiceInputPolishLevel::high);
  const SpeechTextEnvelope blank = dictation(QStringLiteral(" \n\u3000"));
  EXPECT_EQ(runTask(optimizer.optimize(blank)), blank);

  SpeechTextEnvelope meeting;
  meeting.mode = RecordingMode::multiSpeaker;
  meeting.rawTranscript = s("A: 嗯，好的");
  meeting.cleanedTranscript = s("A: 嗯，好的");
  EXPECT_EQ(runTask(optimizer.optimize(meeting)).cleanedTranscript, s("A: 好的"));
  EXPECT_TRUE(service.requests().isEmpty());
}

// An empty answer here yields the input without an error, whereas the final polish below reports
// it as a fallback.
TEST_F(TextOptimizationClientTest, CumulativePolishWithAnEmptyAnswerGivesTheInputBack) {
  answer(R"({"polished_text": ""})");
  EXPECT_EQ(runTask(optimizer.optimizeCumulative(s("我们走"))), s("我们走"));
  answer(R"({"polished_text": "我们走吧"})");
  EXPECT_EQ(runTask(optimizer.optimizeCumulative(s("我们走"))), s("我们走吧"));
}

class TerminalSceneTest : public TextOptimizationClientTest {
 protected:
  // Runs after the base fixture has built the optimizer, so each test in this fixture starts with
  // the terminal scene applied.
  TerminalSceneTest() {
    optimizer.applyScene(SceneCatalog::scene(QStringLiteral("terminal")).asContext());
  }
};

// Terminal text is trimmed but not folded: "列出列出列出文件" is sent with its repetition, unlike
// dictation in other scenes. The line break after the command is removed because typing one into a
// terminal would run it.
TEST_F(TerminalSceneTest, SendsTheTrimmedTextAndDeliversTheCommandWithoutALineBreak) {
  answer(R"({"polished_text": "ls -la\n", "scene_id": "terminal"})");
  const SpeechTextEnvelope polished =
      runTask(optimizer.optimize(dictation(s("  列出列出列出文件 \n"))));
  EXPECT_EQ(polished.optimizedText, QStringLiteral("ls -la"));
  EXPECT_EQ(lastBody(), nlohmann::json::parse(R"({"client_request_id": "req-1",
      "source_text": "列出列出列出文件", "polish_level": "strong", "scene_id": "terminal"})"));
}

// The command itself is harmless; what is missing is "scene_id": "terminal" in the answer. Without
// that echo the client does not accept the text as a terminal command.
TEST_F(TerminalSceneTest, AnAnswerOutsideTheTerminalBranchIsRejected) {
  answer(R"({"polished_text": "ls -la"})");
  const auto error = test::failureOf<TextOptimizationValidationError>(
      optimizer.optimize(dictation(s("列出文件"))));
  // Stops here if the call succeeded or failed with another type, before the optional is
  // dereferenced.
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->reason(), QStringLiteral("terminal_branch_missing"));
  EXPECT_EQ(error->message(), QStringLiteral("Text optimization output was rejected by the "
                                             "grounding guard: terminal_branch_missing"));
}

// The answer names the terminal scene and so gets as far as the command guard. "清理" (tidy up) does
// not express a deletion, and the guard's reason reaches the caller unchanged.
TEST_F(TerminalSceneTest, TheGuardsReasonIsRaised) {
  answer(R"({"polished_text": "rm -rf build", "scene_id": "terminal"})");
  const auto error = test::failureOf<TextOptimizationValidationError>(
      optimizer.optimize(dictation(s("清理 build"))));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->reason(), QStringLiteral("terminal_unexpressed_destructive_action"));
}

class FinalPolishTest : public TextOptimizationClientTest {
 protected:
  // Runs the polish to its end in one go. A test that has to move the clock while the request is
  // pending must start the task itself.
  FinalTextPolishOutcome polishNow(const SpeechTextEnvelope& recognised) {
    return runTask(polishFinalText(optimizer, scheduler, recognised));
  }
};

TEST_F(FinalPolishTest, UsableAnswerIsUsed) {
  answer(R"({"polished_text": "我们走吧。"})");
  const FinalTextPolishOutcome outcome = polishNow(dictation(s("我们走")));
  EXPECT_EQ(outcome.envelope.optimizedText, s("我们走吧。"));
  EXPECT_EQ(outcome.fallbackReason, std::nullopt);
}

// Checks the limit to the millisecond: the task is still pending at 7999 ms and finished at 8000
// ms. The service holds the request back, so the scheduler alone can end the wait.
TEST_F(FinalPolishTest, TimeOutAfterEightSecondsKeepsTheRecognisedText) {
  service.hold("POST", kPolishPath);
  test::CapturedLog log;
  const SpeechTextEnvelope recognised = dictation(s("我们走"));
  QCoro::Task<FinalTextPolishOutcome> task = polishFinalText(optimizer, scheduler, recognised);
  // Waits until the request has reached the service. This shows that the polish is under way
  // before the clock moves.
  const std::shared_ptr<test::ServiceExchange> held = runTask(service.takeHeld());
  scheduler.advance(7999ms);
  EXPECT_FALSE(task.isReady());
  scheduler.advance(1ms);
  ASSERT_TRUE(task.isReady());
  const FinalTextPolishOutcome outcome = runTask(std::move(task));
  EXPECT_EQ(outcome.envelope, recognised);
  EXPECT_EQ(outcome.fallbackReason, QStringLiteral("llm_timeout_draft"));
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].message, QStringLiteral("Lumeth VoiceInputPolish fallback "
                                                   "reason=llm_timeout_draft, error=Text "
                                                   "optimization timed out."));
  // Answers the abandoned request so that it is not left waiting on the held exchange.
  held->respondJson(200, R"({"polished_text": "late"})");
  scheduler.advance(10s);  // the request's own time-out, should the answer not have arrived
}

struct FallbackCase {
  const char* name;
  int status;
  const char* body;
  const char* reason;
};

class FinalPolishFallbackCases : public FinalPolishTest,
                                 public testing::WithParamInterface<FallbackCase> {};

// Comparing whole envelopes shows that a failed polish changes no part of the recognised result,
// not just that the text survives.
TEST_P(FinalPolishFallbackCases, KeepTheRecognisedTextWithTheReason) {
  const FallbackCase& c = GetParam();
  service.respondJson("POST", kPolishPath, c.status, c.body);
  const SpeechTextEnvelope recognised = dictation(s("我们走"));
  const FinalTextPolishOutcome outcome = polishNow(recognised);
  EXPECT_EQ(outcome.envelope, recognised);
  EXPECT_EQ(outcome.fallbackReason, QString::fromUtf8(c.reason));
}

// Blank and absent text both count as empty output. A number in place of the text is a decoding
// failure and gives the general error reason, as does a 500. A 422 with the code "polish_rejected"
// is reported as ungrounded output.
INSTANTIATE_TEST_SUITE_P(
    Table, FinalPolishFallbackCases,
    testing::Values(
        FallbackCase{"empty_answer", 200, R"({"polished_text": " \n"})", "llm_empty_output_draft"},
        FallbackCase{"missing_text", 200, R"({"client_request_id": "req-1"})",
                     "llm_empty_output_draft"},
        FallbackCase{"server_error", 500,
                     R"({"error": {"code": "internal_error", "message": "boom"}})",
                     "llm_error_draft"},
        FallbackCase{"polish_rejected", 422,
                     R"({"error": {"code": "polish_rejected", "message": "no"}})",
                     "llm_ungrounded_output_draft"},
        FallbackCase{"undecodable_answer", 200, R"({"polished_text": 3})", "llm_error_draft"}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// The service answers with success here and the rejection comes from the local guard, yet the
// reason is the same as for the service's own 422.
TEST_F(FinalPolishTest, GuardRejectionIsAnUngroundedOutput) {
  optimizer.applyScene(SceneCatalog::scene(QStringLiteral("terminal")).asContext());
  answer(R"({"polished_text": "sudo apt update", "scene_id": "terminal"})");
  EXPECT_EQ(polishNow(dictation(s("更新软件源"))).fallbackReason,
            QStringLiteral("llm_ungrounded_output_draft"));
}

// Maps exceptions directly, without a request. Types the mapping has no special reason for, such
// as std::runtime_error, end up as the general error.
TEST(VoiceInputFallbackReasonTest, ReasonOfEachError) {
  EXPECT_EQ(voiceInputFallbackReason(TextOptimizationTimeoutError()),
            QStringLiteral("llm_timeout_draft"));
  EXPECT_EQ(voiceInputFallbackReason(TextOptimizationValidationError(QStringLiteral("x"))),
            QStringLiteral("llm_ungrounded_output_draft"));
  EXPECT_EQ(voiceInputFallbackReason(ApiException(ApiErrorKind::http, QStringLiteral("m"), 422,
                                                  QStringLiteral("polish_rejected"))),
            QStringLiteral("llm_ungrounded_output_draft"));
  EXPECT_EQ(voiceInputFallbackReason(ApiException(ApiErrorKind::http, QStringLiteral("m"), 500)),
            QStringLiteral("llm_error_draft"));
  EXPECT_EQ(voiceInputFallbackReason(std::runtime_error("x")), QStringLiteral("llm_error_draft"));
}

// The local client removes the filler from dictation at its default level and leaves the envelope
// alone when off. Meetings are cleaned even then: the level is still off when the last call turns
// "A: 嗯，好的" into "A: 好的".
TEST(RuleBasedTextOptimizationClientTest, CleansLocallyUnlessOffForDictation) {
  RuleBasedTextOptimizationClient client;
  const SpeechTextEnvelope envelope = dictation(s("嗯，我们走"));
  EXPECT_EQ(runTask(client.optimize(envelope)).optimizedText, s("我们走"));
  client.applyPolishLevel(VoiceInputPolishLevel::off);
  EXPECT_EQ(runTask(client.optimize(envelope)), envelope);
  SpeechTextEnvelope meeting;
  meeting.mode = RecordingMode::multiSpeaker;
  meeting.cleanedTranscript = s("A: 嗯，好的");
  EXPECT_EQ(runTask(client.optimize(meeting)).cleanedTranscript, s("A: 好的"));
}

// The factory returns a base pointer, so the casts tell which client was chosen. A null polish
// client selects the local rules, starting at level high and without protected terms.
TEST(TextOptimizationClientFactoryTest, PicksTheServiceClientOnlyWithAPolishClient) {
  test::FakeScheduler scheduler;
  // The test awaits no request, so it starts no loopback service.
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(QUrl("http://127.0.0.1:9")), scheduler};
  const auto server = TextOptimizationClientFactory::makeDefault(
      std::make_shared<HttpPolishClient>(api, &deviceToken));
  EXPECT_NE(dynamic_cast<ServerTextOptimizationClient*>(server.get()), nullptr);
  const auto local = TextOptimizationClientFactory::makeDefault(nullptr);
  const auto* rules = dynamic_cast<RuleBasedTextOptimizationClient*>(local.get());
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->polishLevel(), VoiceInputPolishLevel::high);
  EXPECT_TRUE(rules->protectedTerms().isEmpty());
}

}  // namespace
}  // namespace orvane
