// Reading the service's capture decisions, the entry a decision makes, and the resolver's
// exchange with a loopback service.

#include <gtest/gtest.h>

#include <chrono>

#include "core/src/api/api_client.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/capture/capture_format_exception.h"
#include "core/src/capture/http_capture_resolver.h"
#include "tests/core/capture/capture_test_times.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::wall;

// Gives the message of the CaptureFormatException that reading throws, or nullopt when the
// decision is accepted. Other exception types pass through, so a typing error in a test's JSON
// shows up as a parse error and not as the refusal under test.
std::optional<QString> readFailure(const char* json) {
  try {
    CaptureDecision::fromJson(nlohmann::json::parse(json));
    return std::nullopt;
  } catch (const CaptureFormatException& failure) {
    return failure.message();
  }
}

TEST(CaptureDecisionTest, RefusesMalformedDecisionsWithTheirMessage) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The deadlines fail for different reasons: 2025-02-30 has the right shape but is no real day,
  // 2025-2-3 is a real day without its zeros, and an empty date is refused instead of being read
  // as absent. A date together with a time is refused as well, even when both name the same day.
  const Case cases[] = {
      {R"({"content":"x"})", "Invalid capture result"},
      {R"({"kind":"memo","content":"x","confidence":1})", "Invalid capture result"},
      {R"({"kind":"task","content":5,"confidence":1})", "Invalid capture result"},
      {R"({"kind":"task","content":"x","confidence":"high"})", "Invalid capture result"},
      {R"({"kind":"reminder","content":"x","confidence":1,"remind_at":"2025-05-01T09:00:00"})",
       "Time zone is required"},
      {R"({"kind":"task","content":"x","confidence":1,"due_date":"2025-02-30"})",
       "Invalid deadline"},
      {R"({"kind":"task","content":"x","confidence":1,"due_date":"2025-2-3"})", "Invalid deadline"},
      {R"({"kind":"task","content":"x","confidence":1,"due_date":""})", "Invalid deadline"},
      {R"({"kind":"task","content":"x","confidence":1,"due_date":"2025-03-01",
           "due_at":"2025-03-01T09:00:00Z"})",
       "Invalid deadline"},
      {R"({"kind":"record","content":"x","confidence":1,"due_date":"2025-03-01"})",
       "Capture fields contradict the intent"},
      {R"({"kind":"task","content":"x","confidence":1,"remind_at":"2025-03-01T09:00:00Z"})",
       "Capture fields contradict the intent"},
      {R"({"kind":"task","content":"x","confidence":1,"message":3})", "Invalid capture result"},
  };
  for (const Case& c : cases) {
    // Several cases share one message, so a failure is told apart by its JSON.
    SCOPED_TRACE(c.json);
    EXPECT_EQ(readFailure(c.json), QString::fromUtf8(c.message));
  }
}

// An unsure or incomplete decision is not an error: it reads as needsClarification, so the caller
// gets a value where the malformed ones above throw.
TEST(CaptureDecisionTest, DowngradesUnsureDecisionsAndCutsReminderTimesToTheMinute) {
  const auto kindOf = [](const std::string& json) {
    return CaptureDecision::fromJson(nlohmann::json::parse(json)).kind();
  };
  // Left open after "confidence": so that each check closes the object with its own number. The 30
  // seconds in the time are there for the cut checked at the end.
  const std::string reminder =
      R"({"kind":"reminder","content":"开会","remind_at":"2025-05-01T09:00:30+08:00","confidence":)";
  // The limit is 0.75 and belongs to the accepted side; so does 1. A number above 1 is downgraded,
  // not refused as malformed.
  EXPECT_EQ(kindOf(reminder + "0.74}"), capture_kind::needsClarification);
  EXPECT_EQ(kindOf(reminder + "0.75}"), capture_kind::reminder);
  EXPECT_EQ(kindOf(reminder + "1}"), capture_kind::reminder);
  EXPECT_EQ(kindOf(reminder + "1.01}"), capture_kind::needsClarification);
  // A reminder without a time, a task with blank content and a task without a confidence are
  // downgraded too. A missing confidence thus differs from one of the wrong type, such as "high",
  // which throws.
  EXPECT_EQ(kindOf(R"({"kind":"reminder","content":"开会","confidence":0.9})"),
            capture_kind::needsClarification);
  EXPECT_EQ(kindOf(R"({"kind":"task","content":"  ","confidence":0.9})"),
            capture_kind::needsClarification);
  EXPECT_EQ(kindOf(R"({"kind":"task","content":"x"})"), capture_kind::needsClarification);

  // no_action keeps its kind at 0.1 and without content: neither the confidence limit nor the
  // content rule applies to it.
  const CaptureDecision noAction = CaptureDecision::fromJson(
      nlohmann::json::parse(R"({"kind":"no_action","confidence":0.1,"message":"hi"})"));
  EXPECT_EQ(noAction.kind(), capture_kind::noAction);
  EXPECT_FALSE(noAction.actionable());

  // A null due_at counts as absent, so it does not contradict the reminder. The time 09:00:30 at
  // +08:00 is read as 09:00.
  const CaptureDecision read =
      CaptureDecision::fromJson(nlohmann::json::parse(reminder + "0.9, \"due_at\": null}"));
  EXPECT_EQ(read.remindAt(), wall(QStringLiteral("2025-05-01 09:00")));
  EXPECT_EQ(read.dueAt(), std::nullopt);
}

TEST(CaptureDecisionTest, MakesANoteOrAToDoWithAPendingReminder) {
  const Instant now = wall(QStringLiteral("2025-03-05 09:00"));
  // The id is lower-cased when the entry is made, and a record gets no task part at all.
  const EntryItem note = CaptureDecision(QStringLiteral("买牛奶"), capture_kind::record)
                             .entry(QStringLiteral("ABC"), now);
  EXPECT_EQ(note.id, QStringLiteral("abc"));
  EXPECT_EQ(note.source, entry_source::voiceAgent);
  EXPECT_EQ(note.task, std::nullopt);
  EXPECT_EQ(note.createdAt, now);

  // The decision is given 10:00:45 and the entry must hold 10:00. The reminder starts as pending
  // because making an entry schedules nothing.
  const Instant at = wall(QStringLiteral("2025-03-05 10:00"));
  const EntryItem reminder = CaptureDecision(QStringLiteral("开会"), capture_kind::reminder,
                                             std::nullopt, std::nullopt, at + 45s)
                                 .entry(QStringLiteral("r1"), now);
  ASSERT_TRUE(reminder.task);
  EXPECT_EQ(reminder.task->reminder,
            (EntryReminder{at, EntryReminderStatus::pending, std::nullopt}));
  // A deadline without a time stays a calendar date in text form; it is not turned into an instant
  // and brings no reminder.
  const EntryItem dated = CaptureDecision(QStringLiteral("交报告"), capture_kind::task,
                                          std::nullopt, QStringLiteral("2025-12-31"))
                              .entry(QStringLiteral("t1"), now);
  EXPECT_EQ(dated.task,
            (EntryTask{std::nullopt, QStringLiteral("2025-12-31"), std::nullopt, std::nullopt}));
}

// A real client and resolver talk to a loopback service. The members are built in the order they
// are declared, and that order matters: the client needs the service's address and the scheduler,
// and the resolver needs the client.
class HttpCaptureResolverTest : public ::testing::Test {
 protected:
  test::LoopbackService service;
  test::FakeScheduler scheduler;
  ApiClient client{QStringLiteral("2.0.0"), ClientApiConfig(service.baseUrl()), scheduler};
  HttpCaptureResolver resolver{client, [] { return credential(); }};
  const QString route = QStringLiteral("/api/client/v1/capture/resolve");
  const QString id = QStringLiteral("6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f");

  // A static coroutine without parameters, so the task it returns refers to neither the fixture
  // nor the lambda that called it.
  static QCoro::Task<QString> credential() { co_return QStringLiteral("device-secret"); }

  // Fixes the request id, locale and transcript, so callers choose only the reference time. An
  // answer has to repeat this id to be accepted.
  QCoro::Task<CaptureDecision> resolve(CaptureReferenceTime reference) {
    return resolver.resolve(CancellationToken(), id, QStringLiteral("zh-Hans"), reference,
                            QStringLiteral("提醒我明天下午3点开会"));
  }
};

TEST_F(HttpCaptureResolverTest, SendsTheTranscriptWithItsZoneAndReadsTheDecision) {
  service.respondJson("POST", route, 200,
                      QByteArray(R"({"client_request_id":")") + id.toUtf8() +
                          R"(","result":{"kind":"reminder","content":"开会","confidence":0.9,)"
                          R"("remind_at":"2025-03-06T15:00:00+08:00"}})");
  // 1234us is 1.234 ms, so the reference time has a part below the millisecond. 09:00 in Shanghai
  // is 01:00 UTC, which gives 01:00:00.001234Z in the body, and the offset is 8 * 60 = 480
  // minutes.
  const CaptureReferenceTime reference{wall(QStringLiteral("2025-03-05 09:00")) + 1234us,
                                       test::shanghai()};
  const CaptureDecision decision = test::runTask(resolve(reference));
  EXPECT_EQ(decision, CaptureDecision(QStringLiteral("开会"), capture_kind::reminder, std::nullopt,
                                      std::nullopt, wall(QStringLiteral("2025-03-06 15:00"))));

  // Exactly one request was sent. This must be an ASSERT, because front() on an empty list is
  // undefined.
  ASSERT_EQ(service.requests().size(), 1);
  const test::RecordedRequest& request = service.requests().front();
  EXPECT_EQ(request.header("authorization"), QByteArray("Bearer device-secret"));
  EXPECT_EQ(request.header("idempotency-key"), id.toUtf8());
  // The body is compared as bytes, so the order of the fields counts as well as their values, and
  // the Chinese text must go out as plain UTF-8 without escapes.
  EXPECT_EQ(request.body,
            QByteArray(R"({"client_request_id":")") + id.toUtf8() +
                R"(","routing_version":2,"transcript":"提醒我明天下午3点开会",)"
                R"("reference_time":"2025-03-05T01:00:00.001234Z","time_zone":"Asia/Shanghai",)"
                R"("utc_offset_minutes":480,"locale":"zh-Hans"})");
}

TEST_F(HttpCaptureResolverTest, UtcReferenceAndNegativeOffsets) {
  const Instant at = wall(QStringLiteral("2025-03-05 09:00"));
  // requestBody is called directly, so nothing is sent here. A time on a whole second is written
  // with three decimals, while the microseconds in the test above take six.
  const nlohmann::ordered_json utc = HttpCaptureResolver::requestBody(
      id, QStringLiteral("en"), CaptureReferenceTime{at, QTimeZone::utc()}, QStringLiteral("x"));
  EXPECT_EQ(utc["time_zone"], "UTC");
  EXPECT_EQ(utc["utc_offset_minutes"], 0);
  EXPECT_EQ(utc["reference_time"], "2025-03-05T01:00:00.000Z");
  // The same instant in another zone. On 5 March St. John's is still on standard time; a summer
  // date would give -150.
  const nlohmann::ordered_json stJohns = HttpCaptureResolver::requestBody(
      id, QStringLiteral("en"), CaptureReferenceTime{at, QTimeZone("America/St_Johns")},
      QStringLiteral("x"));
  EXPECT_EQ(stJohns["utc_offset_minutes"], -210);  // -3:30, truncated toward zero
}

TEST_F(HttpCaptureResolverTest, RefusesAnAnswerForAnotherRequest) {
  // The decision inside is valid by itself, so only the foreign id can cause the refusal.
  service.respondJson("POST", route, 200,
                      R"({"client_request_id":"other","result":{"kind":"record",)"
                      R"("content":"x","confidence":1}})");
  const auto failure = test::failureOf<CaptureFormatException>(
      resolve(CaptureReferenceTime{wall(QStringLiteral("2025-03-05 09:00")), test::shanghai()}));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message(), QStringLiteral("Capture request mismatch"));
}

TEST_F(HttpCaptureResolverTest, WithoutASessionItAsksForSignIn) {
  // The empty second argument takes the place of the credential callback: there is no session to
  // ask.
  HttpCaptureResolver signedOut(client, {});
  const auto failure = test::failureOf<ApiLocalizedException>(signedOut.resolve(
      CancellationToken(), id, QStringLiteral("en"),
      CaptureReferenceTime{wall(QStringLiteral("2025-03-05 09:00"))}, QStringLiteral("x")));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->errorMessage().key, QStringLiteral("errorAuthRequired"));
  // The failure comes before anything is sent, so the transcript does not leave the client without
  // a credential.
  EXPECT_TRUE(service.requests().isEmpty());
}

}  // namespace
}  // namespace orvane
