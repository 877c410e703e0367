// Grading and recording of meeting stream fallbacks.
#include <gtest/gtest.h>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/meeting_stream_fallback_policy.h"
#include "core/src/api/meeting_stream_fallback_reporter.h"
#include "core/src/api/rfc3339.h"
#include "core/src/settings/memory_settings_store.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_fallback_sink.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// Each test gets its own sink, settings and clock, so nothing recorded or remembered carries over.
// The reporter comes last because it is built from the three members above it, which then exist
// for as long as it does.
class MeetingStreamFallbackTest : public ::testing::Test {
 protected:
  test::RecordingFallbackSink sink;
  MemorySettingsStore settings;
  // The 750 ms show which outputs keep fractions: event timestamps read 08:00:00Z, while the
  // moment stored after a 503 is 1748764800.75.
  test::FakeClock clock{parseRfc3339(QStringLiteral("2025-06-01T08:00:00.750Z"))};
  MeetingStreamFallbackReporter reporter{sink, settings, clock};

  // Wraps the failure in the exception_ptr the reporter takes and runs the task to its end. Pass
  // the failure as its own type: a reference to a base class would slice off the derived part. An
  // empty result means that nothing was recorded.
  template <typename E>
  std::optional<MeetingTranscriptionFallbackEvent> report(E failure,
                                                          std::optional<QString> id = {}) {
    return runTask(reporter.report(QStringLiteral("audio/flac"),
                                   std::make_exception_ptr(std::move(failure)), std::move(id)));
  }
};

TEST_F(MeetingStreamFallbackTest, GradesByStatus) {
  using D = MeetingStreamFallbackDecision;
  struct Case {
    std::optional<int> status;
    MeetingStreamFallbackGrade grade;
  };
  // A status without a rule of its own is named after its number, so 404 becomes http_404.
  const Case cases[] = {
      {429, {D::silent, std::nullopt}},
      {503, {D::diagnosticsOnly, QStringLiteral("streaming_unavailable")}},
      {std::nullopt, {D::notifyUser, QStringLiteral("stream_failed")}},
      {404, {D::notifyUser, QStringLiteral("http_404")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MeetingStreamFallbackPolicy::decisionForStatus(c.status), c.grade);
  // The inner parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(
      (MeetingStreamFallbackGrade{D::silent, std::nullopt}).toString(),
      QStringLiteral("MeetingStreamFallbackGrade(MeetingStreamFallbackDecision.silent, null)"));
}

TEST_F(MeetingStreamFallbackTest, CancellationsAreTold) {
  namespace P = MeetingStreamFallbackPolicy;
  EXPECT_TRUE(P::isCancellation(OperationCancelledException()));
  EXPECT_TRUE(P::isCancellation(ApiException::transport(QStringLiteral("aborted"), true)));
  EXPECT_FALSE(P::isCancellation(ApiException::transport(QStringLiteral("refused"))));
  // An http failure is no cancellation, even with its last argument true.
  EXPECT_FALSE(
      P::isCancellation(ApiException(ApiErrorKind::http, QStringLiteral("x"), 499, {}, {}, true)));
}

TEST_F(MeetingStreamFallbackTest, RecordsAStreamFailureWithItsDetail) {
  const auto event = report(ApiException(ApiErrorKind::http, QStringLiteral("boom"), 500,
                                         QStringLiteral("internal_error"), QStringLiteral("r1")),
                            QStringLiteral("req-1"));
  ASSERT_TRUE(event);
  ASSERT_EQ(sink.events.size(), 1);
  EXPECT_EQ(sink.events[0], *event);
  EXPECT_EQ(event->fallbackReason, QStringLiteral("http_500"));
  // Code, request id and message are joined by blanks. r1 comes from the failure itself; the
  // caller's req-1 goes into requestId instead.
  EXPECT_EQ(event->detail, QStringLiteral("internal_error request_id=r1 boom"));
  EXPECT_TRUE(event->notifiedUser);
  // Compared as text, so the order of the keys counts too.
  EXPECT_EQ(event->toJson().dump(),
            R"({"timestamp":"2025-06-01T08:00:00Z","requestId":"req-1","httpStatus":500,)"
            R"("fallbackReason":"http_500","audioContentType":"audio/flac",)"
            R"("detail":"internal_error request_id=r1 boom","notifiedUser":true})");
  EXPECT_EQ(event->summaryLine(),
            QStringLiteral("2025-06-01T08:00:00Z fallback=http_500, status=500, audio=audio/flac, "
                           "request=req-1, notified, detail=internal_error request_id=r1 boom"));

  // The failure carries no code, request id or message, yet the detail is not left blank.
  const auto bare = report(ApiException(ApiErrorKind::http, QString(), 502));
  EXPECT_EQ(bare->fallbackReason, QStringLiteral("http_502"));
  EXPECT_EQ(bare->detail, QStringLiteral("internal_error"));

  // A failure without a status is graded like std::nullopt in GradesByStatus.
  const auto connection = report(ApiException::transport(QStringLiteral("connection refused")));
  EXPECT_EQ(connection->fallbackReason, QStringLiteral("stream_failed"));
  EXPECT_FALSE(connection->httpStatus);
  EXPECT_TRUE(connection->notifiedUser);
  EXPECT_EQ(connection->detail, QStringLiteral("connection refused"));
  // A missing status prints as a dash, but a missing request id as null.
  EXPECT_EQ(connection->summaryLine(),
            QStringLiteral("2025-06-01T08:00:00Z fallback=stream_failed, status=-, "
                           "audio=audio/flac, request=null, notified, detail=connection refused"));

  const auto decoding =
      report(ApiLocalizedException(QStringLiteral("errorStreamDecode"), QStringLiteral("[1]")));
  EXPECT_EQ(decoding->fallbackReason, QStringLiteral("stream_failed"));
  EXPECT_EQ(decoding->detail, QStringLiteral("[1]"));
}

TEST_F(MeetingStreamFallbackTest, A429RecordsNothingAndOnlyLogs) {
  test::CapturedLog log;
  const ApiException busy(ApiErrorKind::http, QStringLiteral("slow down"), 429);
  logMeetingStreamFallback(QStringLiteral("req-9"), 429, busy);
  // The records are counted after this report, so a line logged here would make two and fail the
  // test.
  EXPECT_FALSE(report(busy));
  EXPECT_TRUE(sink.events.isEmpty());
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].loggerName, QStringLiteral("orvane.api.meeting"));
  EXPECT_EQ(log.records[0].message,
            QStringLiteral("Lumeth MeetingStreamFallback request=req-9, status=429, "
                           "error=slow down"));
}

TEST_F(MeetingStreamFallbackTest, StreamingUnavailableIsRecordedOnceADay) {
  const ApiException unavailable(ApiErrorKind::http, QStringLiteral("off"), 503);
  const auto first = report(unavailable);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->notifiedUser);
  // Recording also stores the moment, in seconds since 1970; later 503 reports are measured
  // against it.
  EXPECT_EQ(settings.getDouble(QStringLiteral("lumeth.meeting.streaming-unsupported-at.v1")),
            1748764800.75);
  clock.advance(23h);
  // This refused report must not renew the stored moment. Otherwise the next one would find 1 hour
  // passed instead of 24 and be refused too. Exactly 24 hours is enough.
  EXPECT_FALSE(report(unavailable));
  clock.advance(1h);
  EXPECT_TRUE(report(unavailable));
  EXPECT_EQ(sink.events.size(), 2);
  // A remembered moment in the future does not block.
  settings.setDouble(QStringLiteral("lumeth.meeting.streaming-unsupported-at.v1"), 4e9);
  // 4e9 seconds lies in the year 2096, so the time passed is negative and must not be taken for
  // less than a day.
  EXPECT_TRUE(report(unavailable));
}

TEST_F(MeetingStreamFallbackTest, PreGradedReports) {
  // The caller brings the grade ready made, so the reason need not come from a status or an
  // exception.
  const auto event = runTask(reporter.reportGraded(
      QStringLiteral("audio/wav"), QStringLiteral("transcoder failed"),
      {MeetingStreamFallbackDecision::diagnosticsOnly, QStringLiteral("audio_transcode_failed")},
      std::nullopt, std::nullopt));
  ASSERT_TRUE(event);
  EXPECT_FALSE(event->notifiedUser);
  EXPECT_EQ(event->fallbackReason, QStringLiteral("audio_transcode_failed"));
  // This grade asks for a notice but has no reason, and no event comes of it although a status is
  // given.
  EXPECT_FALSE(runTask(reporter.reportGraded(
      QStringLiteral("audio/wav"), QString(),
      {MeetingStreamFallbackDecision::notifyUser, std::nullopt}, 500, std::nullopt)));
  EXPECT_EQ(sink.events.size(), 1);
}

}  // namespace
}  // namespace orvane
