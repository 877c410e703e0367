// The meeting stream accumulator, fed by hand and by a stream of the loopback service.
#include <gtest/gtest.h>

#include "core/src/api/api_client.h"
#include "core/src/api/api_error_codes.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/meeting_stream_accumulator.h"
#include "core/src/api/meeting_transcription_api.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"

namespace orvane {
namespace {

using test::runTask;

// Feeds server-sent events to an accumulator that gathers delta text and speaker segments, and
// reads back its progress after an event and its result after done. Most tests build events by
// hand; the last lets a loopback service stream them in chunks through the real client. The result
// exists only once done has arrived and there is some text, and the order of preference is the
// done transcript, then the deltas, then the joined segments.
ServerSentEvent ev(const char* name, const char* data) {
  return {QString::fromUtf8(name), QString::fromUtf8(data)};
}

// Turns the expected exception into a value; an empty optional means the event was consumed.
// Exceptions of other types pass through and fail the test.
std::optional<ApiLocalizedException> consumeFailure(MeetingStreamAccumulator& accumulator,
                                                    const ServerSentEvent& event) {
  try {
    accumulator.consume(event);
  } catch (const ApiLocalizedException& error) {
    return error;
  }
  return std::nullopt;
}

TEST(MeetingStreamAccumulatorTest, DeltasMakeTheTranscript) {
  MeetingStreamAccumulator accumulator;
  EXPECT_EQ(accumulator.consume(ev("delta", R"({"text": "你好"})"))->text, QStringLiteral("你好"));
  const auto progress = accumulator.consume(ev("delta", R"({"text": "世界"})"));
  EXPECT_EQ(progress->text, QStringLiteral("你好世界"));
  EXPECT_EQ(progress->eventCount, 2);
  // An unknown event is skipped before its data is read, or this text would fail as malformed
  // JSON.
  EXPECT_FALSE(accumulator.consume(ev("ping", "not json")));  // unknown: not counted
  // A null text is allowed: it adds nothing to the transcript but the event still counts.
  accumulator.consume(ev("delta", R"({"text": null})"));
  // An empty final transcript does not wipe out the text gathered from the deltas.
  accumulator.consume(ev("done", R"({"transcript": ""})"));
  // Three deltas and the done event; the ping is left out.
  EXPECT_EQ(accumulator.snapshot().eventCount, 4);
  const MeetingStreamResult result = accumulator.result();
  EXPECT_EQ(result.transcript, QStringLiteral("你好世界"));
  // Without segments there are no speakers to name, so both forms are the same.
  EXPECT_EQ(result.labelledTranscript, result.transcript);
  EXPECT_TRUE(result.segments.isEmpty());
}

TEST(MeetingStreamAccumulatorTest, SegmentsOnlyAndTheDoneTranscript) {
  MeetingStreamAccumulator accumulator;
  // The bare id "2" is shown as "Speaker 2", and times turn from milliseconds into seconds, 1500
  // into 1.5.
  accumulator.consume(ev("segment", R"({"speaker_id": "2", "start_ms": 1500, "end_ms": 4000,
                                       "text": "first"})"));
  // An id that is already a name is only trimmed. 4500.0 passes as a whole number of milliseconds,
  // and the missing end_ms reads as 0.
  const auto progress = accumulator.consume(ev("segment", R"({"speaker_id": " speaker_b ",
    "start_ms": 4500.0, "text": "second"})"));
  ASSERT_EQ(progress->segments.size(), 2);
  EXPECT_EQ(progress->text, QStringLiteral("firstsecond"));  // the preview joins them plainly
  const SpeakerSegment& first = progress->segments[0];
  EXPECT_EQ(first.speakerId, QStringLiteral("Speaker 2"));
  EXPECT_EQ(first.startTime, 1.5);
  EXPECT_EQ(first.endTime, 4.0);
  EXPECT_EQ(first.id, first.id.toUpper());
  EXPECT_NE(first.id, progress->segments[1].id);
  EXPECT_EQ(progress->segments[1].speakerId, QStringLiteral("speaker_b"));
  EXPECT_EQ(progress->segments[1].startTime, 4.5);
  EXPECT_EQ(progress->segments[1].endTime, 0.0);

  EXPECT_EQ(consumeFailure(accumulator, ev("done", "{}")), std::nullopt);
  MeetingStreamResult result = accumulator.result();
  // The result puts segments on separate lines, unlike the preview, and the labelled form adds the
  // speaker to each line.
  EXPECT_EQ(result.transcript, QStringLiteral("first\nsecond"));
  EXPECT_EQ(result.labelledTranscript, QStringLiteral("Speaker 2: first\nspeaker_b: second"));

  accumulator.consume(ev("done", R"({"transcript": "Final text."})"));  // applied after done
  EXPECT_EQ(accumulator.snapshot().text, QStringLiteral("Final text."));
  EXPECT_EQ(accumulator.result().transcript, QStringLiteral("Final text."));
}

// A known event with unreadable data raises the stream decoding message, while an error event
// raises the message for its code. A missing or empty code is treated as provider_error.
TEST(MeetingStreamAccumulatorTest, MalformedEventsAndErrorsFail) {
  struct Case {
    ServerSentEvent event;
    ApiErrorMessage message;
  };
  const ApiErrorMessage decode{QStringLiteral("errorStreamDecode"), {}};
  // The segment with 1500.5 fails because a time must be a whole number, and "1" fails because it
  // is text.
  const Case cases[] = {
      {ev("delta", "[1]"), decode},
      {ev("delta", "{"), decode},
      {ev("delta", R"({"text": 5})"), decode},
      {ev("segment", R"({"start_ms": 1500.5})"), decode},
      {ev("segment", R"({"end_ms": "1"})"), decode},
      {ev("done", R"({"transcript": []})"), decode},
      {ev("error", "{}"), apiErrorMessageForCode(QStringLiteral("provider_error"))},
      {ev("error", R"({"code": ""})"), apiErrorMessageForCode(QStringLiteral("provider_error"))},
      {ev("error", R"({"code": "rate_limited"})"),
       apiErrorMessageForCode(QStringLiteral("rate_limited"))},
  };
  for (const Case& c : cases) {
    // A new accumulator for each case, so that the zero count below belongs to this event alone.
    MeetingStreamAccumulator accumulator;
    const auto error = consumeFailure(accumulator, c.event);
    ASSERT_TRUE(error) << c.event.toString().toStdString();
    EXPECT_EQ(error->errorMessage(), c.message) << c.event.toString().toStdString();
    // The raw event data is kept as the detail, so the cause can still be seen behind the
    // localised message.
    EXPECT_EQ(error->detail(), c.event.data);
    EXPECT_EQ(accumulator.snapshot().eventCount, 0);
  }
}

TEST(MeetingStreamAccumulatorTest, UnfinishedOrEmptyStreamsHaveNoResult) {
  // Gives the message key of the failure, or an empty string if a result was returned.
  const auto resultFailure = [](MeetingStreamAccumulator& accumulator) -> QString {
    try {
      accumulator.result();
    } catch (const ApiLocalizedException& error) {
      return error.errorMessage().key;
    }
    return {};
  };
  MeetingStreamAccumulator accumulator;
  accumulator.consume(ev("delta", R"({"text": "hi"})"));
  EXPECT_EQ(resultFailure(accumulator), QStringLiteral("errorStreamIncomplete"));
  // This stream did finish, but whitespace alone does not count as a transcript, so the failure
  // differs from the one for a missing done event.
  MeetingStreamAccumulator blank;
  blank.consume(ev("delta", R"({"text": "  "})"));
  blank.consume(ev("done", "{}"));
  EXPECT_EQ(resultFailure(blank), QStringLiteral("errorStreamEmpty"));
}

TEST(MeetingStreamAccumulatorTest, JobResultsTakeTheSameShape) {
  MeetingTranscriptionResult job;
  job.jobId = QStringLiteral("j");
  // A segment without a speaker id is labelled plain "Speaker", and "1" becomes "Speaker 1".
  job.segments = QList<TranscriptSegment>{{QString(), QStringLiteral("a"), 0, 1000},
                                          {QStringLiteral("1"), QStringLiteral("b"), 1000, 2000}};
  const MeetingStreamResult result = meetingResultToTranscripts(job);
  EXPECT_EQ(result.transcript, QStringLiteral("a\nb"));
  EXPECT_EQ(result.labelledTranscript, QStringLiteral("Speaker: a\nSpeaker 1: b"));
  job.segments.reset();
  EXPECT_EQ(meetingResultToTranscripts(job).transcript, QString());  // no emptiness check
}

// Takes the event by value so that it lives in the coroutine's own frame. Skipped events add no
// count, and a failure in consume leaves through the returned task.
QCoro::Task<void> feed(MeetingStreamAccumulator* accumulator, QList<int>* counts,
                       ServerSentEvent event) {
  if (const auto progress = accumulator->consume(event))
    counts->append(progress->eventCount);
  co_return;
}

TEST(MeetingStreamAccumulatorTest, AccumulatesAStreamOfTheService) {
  test::LoopbackService service;
  test::FakeScheduler scheduler;
  test::FakeClock clock;
  ApiClient client{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  MeetingTranscriptionApi api{client, clock, {}};
  service.route("POST", QStringLiteral("/api/client/v1/meetings/transcription-stream"),
                [](const std::shared_ptr<test::ServiceExchange>& exchange) {
                  exchange->beginChunked(200, {{"Content-Type", "text/event-stream"}});
                  // The chunk ends in the middle of the delta's data, so the client has to join
                  // chunks before it can split events. The keep-alive line is an SSE comment and
                  // must not show up in the counts.
                  exchange->writeChunk(": keep-alive\n\nevent: delta\ndata: {\"text\":");
                  exchange->writeChunk(
                      "\"Hello \"}\n\nevent: segment\ndata: {\"speaker_id\":"
                      "\"1\",\"start_ms\":0,\"end_ms\":900,\"text\":\"Hello\"}"
                      "\n\nevent: delta\ndata: {\"text\":\"there\"}\n\n");
                  exchange->writeChunk("event: done\ndata: {\"transcript\":\"\"}\n\n");
                  exchange->endChunked();
                });
  MeetingStreamAccumulator accumulator;
  QList<int> counts;
  // The callback captures local variables by reference, which works because runTask returns only
  // when the stream is finished.
  runTask(api.streamTranscription(
      QStringLiteral("dev"), {QStringLiteral("r"), QStringLiteral("f")},
      [&](ServerSentEvent event) { return feed(&accumulator, &counts, std::move(event)); }));
  EXPECT_EQ(counts, (QList<int>{1, 2, 3, 4}));
  const MeetingStreamResult result = accumulator.result();
  // The transcript comes from the deltas, "Hello " and "there", while the labelled form below uses
  // only the segment and so has just "Hello".
  EXPECT_EQ(result.transcript, QStringLiteral("Hello there"));
  EXPECT_EQ(result.labelledTranscript, QStringLiteral("Speaker 1: Hello"));
}

}  // namespace
}  // namespace orvane
