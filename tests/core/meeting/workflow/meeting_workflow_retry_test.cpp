// Retrying a meeting's transcription or minutes from the screens, and filling in missing titles.
#include "core/src/meeting/rule_based_meeting_minutes_client.h"
#include "tests/core/meeting/workflow/workflow_fixture.h"

namespace orvane {
namespace {

using test::runTask;

const QByteArray kJobResult = R"({"job_id": "j1", "transcript": "Second try words.",
    "segments": [{"speaker_id": "1", "start_ms": 0, "end_ms": 1500, "text": "Second try words."}]})";

class MeetingRetryTest : public test::WorkflowFixture {
 protected:
  // A stored meeting with its recording on disk.
  HistoryRecord storeMeeting(MeetingTranscriptionStatus transcription,
                             MeetingMinutesStatus minutesStatus = MeetingMinutesStatus::notStarted,
                             std::optional<QString> audioPath = std::nullopt) {
    HistoryRecord record;
    record.createdAt = clock.now();
    record.mode = RecordingMode::multiSpeaker;
    record.audioFilePath = audioPath ? *audioPath : recordWav();
    record.audioDurationSeconds = 6;
    record.meetingTranscriptionStatus = transcription;
    record.meetingTranscriptionError =
        transcription == MeetingTranscriptionStatus::failed ? QStringLiteral("boom") : QString();
    record.meetingMinutesStatus = minutesStatus;
    record.meetingMinutesTemplate = QStringLiteral("brief");
    if (transcription == MeetingTranscriptionStatus::completed) {
      record.rawTranscript = QStringLiteral("First words.");
      record.cleanedTranscript = QStringLiteral("Speaker 1: First words.");
    }
    return runTask(history.insert(record));
  }

  std::unique_ptr<DefaultMeetingWorkflow> workflow = makeWorkflow(&transcriber, minutes);
};

TEST_F(MeetingRetryTest, TranscriptionRetryIsRefusedWhileItCannotRun) {
  HistoryRecord dictation;
  dictation.mode = RecordingMode::singleSpeaker;
  dictation.audioFilePath = recordWav();
  runTask(history.insert(dictation));
  struct Case {
    const char* name;
    QString id;
  };
  const Case cases[] = {
      {"unknown", QStringLiteral("NOPE")},
      {"dictation", dictation.id},
      {"transcribing", storeMeeting(MeetingTranscriptionStatus::transcribing).id},
      {"minutes generating",
       storeMeeting(MeetingTranscriptionStatus::completed, MeetingMinutesStatus::generating).id},
      {"no recording",
       storeMeeting(MeetingTranscriptionStatus::failed, MeetingMinutesStatus::notStarted, QString())
           .id},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(runTask(workflow->retryTranscription(c.id, {}, true, false))) << c.name;
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(MeetingRetryTest, TranscriptionRetryStoresTheNewTranscriptButNeverStartsMinutes) {
  scriptUpload();
  scriptJob(kJobResult);
  const HistoryRecord failed = storeMeeting(MeetingTranscriptionStatus::failed);

  ASSERT_TRUE(runTask(workflow->retryTranscription(failed.id, {"Orvane"}, true, false)));
  const HistoryRecord restarted = *history.record(failed.id);
  EXPECT_EQ(restarted.meetingTranscriptionStatus, MeetingTranscriptionStatus::transcribing);
  EXPECT_TRUE(restarted.meetingTranscriptionError.isEmpty());
  runTask(workflow->drained());

  const HistoryRecord record = *history.record(failed.id);
  EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
  EXPECT_EQ(record.rawTranscript, "Second try words.");
  EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::notStarted);
  EXPECT_FALSE(lastRequest(test::kMinutes));
  EXPECT_EQ(bodyOf(*lastRequest(test::kJobs))["keyterms"], nlohmann::json::array({"Orvane"}));
  // The stored WAV was transcoded for the upload again.
  EXPECT_EQ(bodyOf(*lastRequest(test::kUploads))["content_type"], "audio/flac");
}

TEST_F(MeetingRetryTest, RetryThatHearsNoSpeechKeepsTheRecordAndItsRecording) {
  scriptUpload();
  scriptJob(R"({"job_id": "j1", "transcript": "", "segments": []})");
  const HistoryRecord failed = storeMeeting(MeetingTranscriptionStatus::failed);

  ASSERT_TRUE(runTask(workflow->retryTranscription(failed.id, {}, true, true)));
  EXPECT_TRUE(history.progress()->contains(failed.id));  // an empty progress while it streams
  runTask(workflow->drained());

  const HistoryRecord record = *history.record(failed.id);
  EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_EQ(record.meetingTranscriptionError, "uiNoSpeechDetected");
  EXPECT_TRUE(QFileInfo::exists(record.audioFilePath));
  EXPECT_TRUE(history.progress()->isEmpty());
  EXPECT_EQ(std::get<OverlayFailed>(host.overlays.last()).message,
            LocalizedMessage::keyed("uiNoSpeechDetected"));
}

TEST_F(MeetingRetryTest, MinutesRetryIsRefusedForUnusableOptionsOrTranscripts) {
  const QString completed = storeMeeting(MeetingTranscriptionStatus::completed).id;
  const QString failed = storeMeeting(MeetingTranscriptionStatus::failed).id;
  struct Case {
    const char* name;
    QString id;
    MeetingMinutesTemplate minutesTemplate;
    QString customTemplate;
  };
  const Case cases[] = {
      {"blank custom template", completed, MeetingMinutesTemplate::custom, " \n "},
      {"not transcribed", failed, MeetingMinutesTemplate::brief, ""},
      {"unknown", QStringLiteral("NOPE"), MeetingMinutesTemplate::brief, ""},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(runTask(workflow->retryMinutes(c.id, {}, c.customTemplate, c.minutesTemplate)))
        << c.name;
  EXPECT_EQ(history.record(completed)->meetingMinutesStatus, MeetingMinutesStatus::notStarted);
}

TEST_F(MeetingRetryTest, MinutesRetryUsesTheNewTemplateAndAFailureKeepsTheTranscript) {
  const HistoryRecord meeting = storeMeeting(MeetingTranscriptionStatus::completed);
  scriptMinutes(R"({"title": "Speaker 1: hello", "summary": "Short.", "todos": []})");

  ASSERT_TRUE(runTask(workflow->retryMinutes(meeting.id, QStringLiteral("ignored for custom"),
                                             QStringLiteral("  ## Decisions  "),
                                             MeetingMinutesTemplate::custom)));
  EXPECT_EQ(history.record(meeting.id)->meetingMinutesStatus, MeetingMinutesStatus::generating);
  runTask(workflow->drained());

  HistoryRecord record = *history.record(meeting.id);
  EXPECT_EQ(record.meetingMinutesTemplate, "custom");
  EXPECT_EQ(record.meetingMinutesCustomTemplate, "## Decisions");
  EXPECT_EQ(record.meetingMinutesCustomPrompt, "");
  EXPECT_EQ(bodyOf(*lastRequest(test::kMinutes))["custom_template"], "## Decisions");
  EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::completed);
  EXPECT_EQ(record.summary, "Short.");
  EXPECT_EQ(record.meetingTitle, "");  // a speaker label is no title

  service.respondJson("POST", test::kMinutes, 500, R"({"error": {"code": "internal_error"}})");
  ASSERT_TRUE(runTask(workflow->retryMinutes(meeting.id, {}, {}, MeetingMinutesTemplate::actions)));
  runTask(workflow->drained());

  record = *history.record(meeting.id);
  EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::failed);
  EXPECT_FALSE(record.meetingMinutesError.isEmpty());
  EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
  EXPECT_EQ(record.cleanedTranscript, "Speaker 1: First words.");
  EXPECT_EQ(diagnostics.last().safeErrorCode, "meeting_minutes_failed");
}

TEST_F(MeetingRetryTest, BackfillStoresOnlyModelWrittenUsableTitles) {
  const QString untitled = storeMeeting(MeetingTranscriptionStatus::completed).id;
  scriptMinutes(R"({"title": " Budget sync ", "summary": "s", "todos": []})");

  EXPECT_EQ(runTask(workflow->backfillMissingMeetingTitles()), 1);
  EXPECT_EQ(history.record(untitled)->meetingTitle, "Budget sync");
  EXPECT_EQ(history.record(untitled)->summary, "");  // nothing but the title changes

  const QString another = storeMeeting(MeetingTranscriptionStatus::completed).id;
  RuleBasedMeetingMinutesClient ruleBased;
  const auto local = makeWorkflow(&transcriber, ruleBased);
  EXPECT_EQ(runTask(local->backfillMissingMeetingTitles()), 0);
  EXPECT_EQ(history.record(another)->meetingTitle, "");
}

}  // namespace
}  // namespace orvane
