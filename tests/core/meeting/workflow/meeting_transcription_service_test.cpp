// The meeting transcription service against the loopback service: what a cancel in the middle
// of a stream leaves behind.
#include "core/src/api/meeting_stream_fallback_policy.h"
#include "core/src/util/cancellation_token.h"
#include "tests/core/meeting/workflow/workflow_fixture.h"

namespace orvane {
namespace {

const test::EventScript kStreamEvents{
    {"delta", R"({"text": "Let us plan "})"},
    {"segment",
     R"({"speaker_id": "1", "start_ms": 0, "end_ms": 2000, "text": "Let us plan the roadmap."})"},
    {"done", R"({"transcript": "Let us plan the roadmap."})"},
};

TEST(MeetingTranscriptionServiceTest, ACancelDuringTheStreamRunsNoJob) {
  test::MeetingWorld w;
  w.scriptUpload();
  w.scriptStream(kStreamEvents);
  w.scriptJob(R"({"job_id": "j1", "transcript": "Job words.", "segments": []})");
  const QString recording = w.recordWav();

  MeetingTranscriptionRequest request;
  request.recordId = QStringLiteral("r-1");
  request.audio = MeetingAudioDeclaration{recording, QStringLiteral("audio/wav"),
                                          QStringLiteral("meeting-audio.wav")};
  request.streaming = true;
  QList<std::optional<MeetingTranscriptionProgress>> progress;
  // The caller gives up while the first events arrive.
  MeetingTranscriptionService::ProgressCallback onProgress =
      [&progress](std::optional<MeetingTranscriptionProgress> update) {
        progress.append(update);
        if (update)
          throw OperationCancelledException();
      };

  bool cancelled = false;
  try {
    test::runTask(w.transcriber.transcribe(request, std::move(onProgress)));
  } catch (const std::exception& error) {
    cancelled = MeetingStreamFallbackPolicy::isCancellation(error);
  }

  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(w.lastRequest(test::kStream).has_value());
  // No job, no fallback record, and the progress was not cleared as for a given-up stream.
  EXPECT_FALSE(w.lastRequest(test::kJobs).has_value());
  EXPECT_TRUE(w.sink.events.isEmpty());
  ASSERT_EQ(progress.size(), 1);
  EXPECT_TRUE(progress.first().has_value());
}

}  // namespace
}  // namespace orvane
