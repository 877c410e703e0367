// Retrying a meeting's transcription or minutes from the screens, and filling in missing titles.
#include "core/src/meeting/rule_based_meeting_minutes_client.h"
#include "tests/core/meeting/workflow/workflow_fixture.h"

namespace orvane {
namespace {

using test::runTask;

// Drives a DefaultMeetingWorkflow against a scripted service to check what a retry or a title
// backfill does to a meeting already in the history. A test stores a meeting in a chosen state,
// scripts the service's answers, calls the workflow and reads the record back. The boolean from a
// retry says whether it was accepted; the work then runs in the background until drained()
// finishes. Records read before drained() therefore show the running state, and those read after
// it show the outcome. Scripts and holds have to be in place before the retry is called.
const QByteArray kJobResult = R"({"job_id": "j1", "transcript": "Second try words.",
    "segments": [{"speaker_id": "1", "start_ms": 0, "end_ms": 1500, "text": "Second try words."}]})";

// Gives its tests one workflow over the fixture's history, service and clock, with helpers to seed
// the history in a given state.
class MeetingRetryTest : public test::WorkflowFixture {
 protected:
  // A stored meeting with its recording on disk.
  HistoryRecord storeMeeting(MeetingTranscriptionStatus transcription,
                             MeetingMinutesStatus minutesStatus = MeetingMinutesStatus::notStarted,
                             std::optional<QString> audioPath = std::nullopt) {
    HistoryRecord record;
    record.createdAt = clock.now();
    record.mode = RecordingMode::multiSpeaker;
    // An absent audioPath makes a real WAV, while a present but empty one stores a meeting that
    // has no recording, which is how the refusal test builds its "no recording" case.
    record.audioFilePath = audioPath ? *audioPath : recordWav();
    record.audioDurationSeconds = 6;
    record.meetingTranscriptionStatus = transcription;
    // Failed meetings start with an error text, so that a retry clearing it can be seen.
    record.meetingTranscriptionError =
        transcription == MeetingTranscriptionStatus::failed ? QStringLiteral("boom") : QString();
    record.meetingMinutesStatus = minutesStatus;
    record.meetingMinutesTemplate = QStringLiteral("brief");
    // Text is stored for completed meetings alone; the minutes retries and the backfill below need
    // it as their input.
    if (transcription == MeetingTranscriptionStatus::completed) {
      record.rawTranscript = QStringLiteral("First words.");
      record.cleanedTranscript = QStringLiteral("Speaker 1: First words.");
    }
    return runTask(history.insert(record));
  }

  // Members are initialised after the base class, so the transcriber and the minutes client exist
  // by the time this runs, and the workflow is destroyed before them.
  std::unique_ptr<DefaultMeetingWorkflow> workflow = makeWorkflow(&transcriber, minutes);
};

TEST_F(MeetingRetryTest, TranscriptionRetryIsRefusedWhileItCannotRun) {
  HistoryRecord dictation;
  dictation.mode = RecordingMode::singleSpeaker;
  dictation.audioFilePath = recordWav();
  runTask(history.insert(dictation));
  // Each case names a record that must be turned down: absent, of the wrong mode, busy with one of
  // its two steps, or without a recording path.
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
  // Checked once after the loop, this covers all five refusals: they are decided before the
  // service is contacted.
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(MeetingRetryTest, TranscriptionRetryStoresTheNewTranscriptButNeverStartsMinutes) {
  scriptUpload();
  scriptJob(kJobResult);
  const HistoryRecord failed = storeMeeting(MeetingTranscriptionStatus::failed);

  ASSERT_TRUE(runTask(workflow->retryTranscription(failed.id, {"Orvane"}, true, false)));
  // This copy is taken before drained(), and shows that the new status and the cleared error are
  // already in the history when the retry call returns.
  const HistoryRecord restarted = *history.record(failed.id);
  EXPECT_EQ(restarted.meetingTranscriptionStatus, MeetingTranscriptionStatus::transcribing);
  EXPECT_TRUE(restarted.meetingTranscriptionError.isEmpty());
  runTask(workflow->drained());

  const HistoryRecord record = *history.record(failed.id);
  EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
  EXPECT_EQ(record.rawTranscript, "Second try words.");
  EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::notStarted);
  // The status alone could hide a request whose result was dropped, so the absence of a minutes
  // request is checked as well.
  EXPECT_FALSE(lastRequest(test::kMinutes));
  // The words given to the retry travel to the job as its key terms.
  EXPECT_EQ(bodyOf(*lastRequest(test::kJobs))["keyterms"], nlohmann::json::array({"Orvane"}));
  // The stored WAV was transcoded for the upload again.
  EXPECT_EQ(bodyOf(*lastRequest(test::kUploads))["content_type"], "audio/flac");
}

// Silence in a first transcription removes the record and the WAV. In a retry the meeting was
// already in the history, so it is marked failed and both stay, ready for another attempt.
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
  // The progress entry opened at the start has to be closed on this failing path too.
  EXPECT_TRUE(history.progress()->isEmpty());
  EXPECT_EQ(std::get<OverlayFailed>(host.overlays.last()).message,
            LocalizedMessage::keyed("uiNoSpeechDetected"));
}

// A meeting transcribed before, with its minutes.
HistoryRecord completedMeeting(test::MeetingWorld& w) {
  HistoryRecord record;
  record.createdAt = w.clock.now();
  // The transcription status is not set here. The tests using this record rely on it reading as
  // completed: the failing retries expect that status and also equality with this record.
  record.mode = RecordingMode::multiSpeaker;
  record.audioFilePath = w.recordWav();
  record.audioDurationSeconds = 6;
  record.rawTranscript = QStringLiteral("First words.");
  record.cleanedTranscript = QStringLiteral("Speaker 1: First words.");
  SpeakerSegment segment;
  segment.speakerId = QStringLiteral("1");
  segment.text = QStringLiteral("First words.");
  segment.endTime = 1.5;
  record.segments = {segment};
  record.meetingTitle = QStringLiteral("Planning");
  record.meetingMinutesStatus = MeetingMinutesStatus::completed;
  record.summary = QStringLiteral("We planned.");
  record.todos = {QStringLiteral("Ship it")};
  // Returns what the history handed back from the insert, so a later record can be compared with
  // it field by field.
  return runTask(w.history.insert(record));
}

// Transcribing a completed meeting again and failing, whatever the cause, takes nothing away:
// the transcript and the minutes stay, the meeting stays completed, and the failure is kept
// beside them (in the file too) for the screens to say.
TEST(MeetingRetryRunTest, AFailedRetryOfACompletedMeetingKeepsItsTranscriptAndMinutes) {
  struct Case {
    const char* name;
    // Runs after the meeting is stored and before the retry, with the world to script the service
    // and the record to find its audio file.
    std::function<void(test::MeetingWorld&, const HistoryRecord&)> arrange;
    std::optional<QString> error;  // none: any failure text
    // False builds the workflow with a null transcriber; the default lets the other four cases
    // leave it out.
    bool service = true;
  };
  // The cases fail at different steps: creating the job, creating the upload, judging the result,
  // reading the audio, and having no transcriber at all.
  const Case cases[] = {
      {"job refused",
       [](test::MeetingWorld& w, const HistoryRecord&) {
         // The upload has to succeed here so that the failure comes from the job request.
         w.scriptUpload();
         w.service.respondJson("POST", test::kJobs, 500,
                               R"({"error": {"code": "internal_error"}})");
       },
       QStringLiteral("errorInternal")},
      {"connection dropped",
       [](test::MeetingWorld& w, const HistoryRecord&) {
         // A dropped connection brings no error code from the service, so this case asks just for
         // some error text.
         w.service.route("POST", test::kUploads,
                         [](const std::shared_ptr<test::ServiceExchange>& e) { e->drop(); });
       },
       std::nullopt},
      {"no speech this time",
       [](test::MeetingWorld& w, const HistoryRecord&) {
         w.scriptUpload();
         // A transcript of one space counts as no speech, the same as an empty one.
         w.scriptJob(R"({"job_id": "j1", "transcript": " ", "segments": []})");
       },
       QStringLiteral("uiNoSpeechDetected")},
      {"recording gone",
       [](test::MeetingWorld&, const HistoryRecord& meeting) {
         ASSERT_TRUE(QFile::remove(meeting.audioFilePath));
       },
       QStringLiteral("errorAudioRead")},
      {"no service", [](test::MeetingWorld&, const HistoryRecord&) {},
       QStringLiteral("failureUnexpected"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per case leaves one record in the history and one in the file, which
    // onlyRecord() and the final comparison depend on.
    test::MeetingWorld w;
    const auto workflow = w.makeWorkflow(c.service ? &w.transcriber : nullptr, w.minutes);
    const HistoryRecord meeting = completedMeeting(w);
    c.arrange(w, meeting);

    // Accepted even with the file gone or no transcriber; those failures surface in the background
    // run. An empty recording path, by contrast, is refused at once in the test further up.
    ASSERT_TRUE(runTask(workflow->retryTranscription(meeting.id, {}, true, false)));
    runTask(workflow->drained());

    const HistoryRecord kept = w.onlyRecord();
    EXPECT_EQ(kept.meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
    EXPECT_FALSE(kept.meetingTranscriptionError.isEmpty());
    if (c.error) {
      EXPECT_EQ(kept.meetingTranscriptionError, *c.error);
    }
    // Blanking the one field allowed to differ lets a single comparison cover the rest of the
    // record.
    HistoryRecord unchanged = kept;
    unchanged.meetingTranscriptionError.clear();
    EXPECT_EQ(unchanged, meeting);  // transcript, segments, title and minutes as they were
    // The history changes in memory before the file is written, so the store has to finish before
    // the file is read.
    runTask(w.store.drained());
    EXPECT_EQ(w.storedRecords(), QList<HistoryRecord>{kept});
  }
}

// While the second transcription runs, and once it succeeds: the new transcript replaces the
// old one, and the old minutes (made from the old transcript) go with it.
TEST_F(MeetingRetryTest, ASucceededRetryOfACompletedMeetingReplacesTranscriptAndMinutes) {
  scriptUpload();
  scriptJob(kJobResult);
  // The hold stops the retry after the job exists but before its result arrives. test::kJobResult
  // is the request path, while the unqualified name is this file's answer body.
  service.hold("GET", test::kJobResult);
  const HistoryRecord meeting = completedMeeting(*this);

  ASSERT_TRUE(runTask(workflow->retryTranscription(meeting.id, {}, true, false)));
  // Waiting for the held request proves the run has reached that point, so the checks below see a
  // transcription in progress with the old minutes still there.
  const std::shared_ptr<test::ServiceExchange> result = runTask(service.takeHeld());
  const HistoryRecord running = *history.record(meeting.id);
  EXPECT_EQ(running.meetingTranscriptionStatus, MeetingTranscriptionStatus::transcribing);
  EXPECT_EQ(running.summary, meeting.summary);
  EXPECT_EQ(running.meetingMinutesStatus, MeetingMinutesStatus::completed);
  result->respondJson(200, kJobResult);
  runTask(workflow->drained());

  const HistoryRecord record = *history.record(meeting.id);
  EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
  EXPECT_TRUE(record.meetingTranscriptionError.isEmpty());
  EXPECT_EQ(record.rawTranscript, "Second try words.");
  // Back to not started, as the retry does not write new minutes itself; they have to be asked for
  // again.
  EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::notStarted);
  EXPECT_TRUE(record.summary.isEmpty());
  EXPECT_TRUE(record.todos.isEmpty());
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
  // The blank template is refused on a transcribed meeting, so the template is the sole cause.
  // Blankness matters for the custom kind: a later test has an empty one accepted with the actions
  // template.
  const Case cases[] = {
      {"blank custom template", completed, MeetingMinutesTemplate::custom, " \n "},
      {"not transcribed", failed, MeetingMinutesTemplate::brief, ""},
      {"unknown", QStringLiteral("NOPE"), MeetingMinutesTemplate::brief, ""},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(runTask(workflow->retryMinutes(c.id, {}, c.customTemplate, c.minutesTemplate)))
        << c.name;
  // A refusal must leave the record alone, without a generating status that no run would ever
  // finish.
  EXPECT_EQ(history.record(completed)->meetingMinutesStatus, MeetingMinutesStatus::notStarted);
}

TEST_F(MeetingRetryTest, MinutesRetryUsesTheNewTemplateAndAFailureKeepsTheTranscript) {
  const HistoryRecord meeting = storeMeeting(MeetingTranscriptionStatus::completed);
  scriptMinutes(R"({"title": "Speaker 1: hello", "summary": "Short.", "todos": []})");

  // With the custom template the instructions are dropped and stored empty, and the template text
  // is trimmed: "  ## Decisions  " is both stored and sent as "## Decisions".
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

  // From here the minutes path answers with an error, so the second retry on the same meeting
  // fails after the first succeeded.
  service.respondJson("POST", test::kMinutes, 500, R"({"error": {"code": "internal_error"}})");
  ASSERT_TRUE(runTask(workflow->retryMinutes(meeting.id, {}, {}, MeetingMinutesTemplate::actions)));
  runTask(workflow->drained());

  // The earlier value is a copy, so the record has to be read again.
  record = *history.record(meeting.id);
  EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::failed);
  EXPECT_FALSE(record.meetingMinutesError.isEmpty());
  EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
  EXPECT_EQ(record.cleanedTranscript, "Speaker 1: First words.");
  EXPECT_EQ(diagnostics.last().safeErrorCode, "meeting_minutes_failed");
}

TEST_F(MeetingRetryTest, BackfillStoresOnlyModelWrittenUsableTitles) {
  // storeMeeting sets no title, which makes this meeting a candidate for the backfill.
  const QString untitled = storeMeeting(MeetingTranscriptionStatus::completed).id;
  // The padded title is stored trimmed, and the summary "s" that comes with it is thrown away.
  scriptMinutes(R"({"title": " Budget sync ", "summary": "s", "todos": []})");

  // The result counts the titles stored, not the meetings looked at.
  EXPECT_EQ(runTask(workflow->backfillMissingMeetingTitles()), 1);
  EXPECT_EQ(history.record(untitled)->meetingTitle, "Budget sync");
  EXPECT_EQ(history.record(untitled)->summary, "");  // nothing but the title changes

  // The first meeting has its title by now, so a second untitled one is needed to show that the
  // rule-based client's answer is not taken as a title.
  const QString another = storeMeeting(MeetingTranscriptionStatus::completed).id;
  RuleBasedMeetingMinutesClient ruleBased;
  const auto local = makeWorkflow(&transcriber, ruleBased);
  EXPECT_EQ(runTask(local->backfillMissingMeetingTitles()), 0);
  EXPECT_EQ(history.record(another)->meetingTitle, "");
}

}  // namespace
}  // namespace orvane
