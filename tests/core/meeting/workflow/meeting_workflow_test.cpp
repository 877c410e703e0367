// A recorded meeting through the workflow: record, transcoding, upload, transcription by stream
// or job (with the fallback between them), transcript, minutes and the saved history.
#include <QProcessEnvironment>

#include "core/src/history/vocabulary_term.h"
#include "core/src/meeting/meeting_transcription_delivery_mode.h"
#include "tests/core/meeting/workflow/workflow_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/full_disk.h"

namespace orvane {
namespace {

using test::runTask;

// Takes recorded meetings through the whole workflow and checks what the person, the service and
// the history file get to see. enqueue() saves the record and shows the first notices;
// transcription, minutes and the closing notices follow in the background until drained()
// finishes. Tests that look at the middle of a run hold a service request, inspect or change the
// state, then answer the request by hand. The history lives in memory and is written by the store,
// so checks of the file wait for store.drained() first. Table tests either build a new world per
// case or reset the shared fixture.
const QByteArray kJobResult = R"({"job_id": "j1", "transcript": "Job words here.",
    "segments": [{"speaker_id": "0", "start_ms": 0, "end_ms": 1500, "text": "Job words here."}]})";
// The order matters: the case where the stream breaks off replays the first two events, a delta
// and a segment, and so lacks the closing "done".
const test::EventScript kStreamEvents{
    {"delta", R"({"text": "Let us plan "})"},
    {"segment",
     R"({"speaker_id": "1", "start_ms": 0, "end_ms": 2000, "text": "Let us plan the roadmap."})"},
    {"segment", R"({"speaker_id": "2", "start_ms": 2000, "end_ms": 3000, "text": "Agreed."})"},
    {"done", R"({"transcript": "Let us plan the roadmap. Agreed."})"},
};
// The title is padded with spaces so that the saved "Roadmap review" proves it was trimmed.
const QByteArray kMinutesAnswer =
    R"({"title": " Roadmap review ", "summary": "We agreed on the roadmap.", "todos": ["Ship it"]})";

// Builds the choices handed over with a recording. The term "Orvane" must come out as the
// request's key terms, and the padded instructions as "Focus on dates".
MeetingEnqueueFacts factsWith(bool streaming, bool autoSummary = true, bool labels = true) {
  MeetingEnqueueFacts facts;
  facts.streamingTranscriptionEnabled = streaming;
  facts.autoSummaryEnabled = autoSummary;
  facts.speakerLabelsEnabled = labels;
  facts.vocabulary = SharedList<VocabularyTerm>::of(
      {VocabularyTerm(QStringLiteral("Orvane"), test::FakeClock::kDefaultStart)});
  MeetingMinutesGenerationOptions options;
  options.minutesTemplate = MeetingMinutesTemplate::topics;
  options.rawInstructions = QStringLiteral("  Focus on dates  ");
  facts.minutesOptions = Shared<MeetingMinutesGenerationOptions>::of(options);
  return facts;
}

// Covers the runs that need no new world per case, with one workflow over the fixture's shared
// history, host and service.
class MeetingWorkflowTest : public test::WorkflowFixture {
 protected:
  // Returns after the background work has ended, so its callers see the final state alone. Tests
  // that need the state in between call workflow->enqueue() themselves.
  void enqueue(const QString& path, MeetingEnqueueFacts facts,
               std::optional<AudioFileFormat> format = AudioFileFormat::wavPcm16Mono16k) {
    const auto recording =
        Shared<MeetingRecording>::of(MeetingRecording{path, std::chrono::seconds(95), format});
    runTask(workflow->enqueue(recording, std::move(facts)));
    runTask(workflow->drained());
  }

  std::unique_ptr<DefaultMeetingWorkflow> workflow = makeWorkflow(&transcriber, minutes);
};

// What the stream endpoint does in a case. notScripted is used where no stream request may be
// made; endsEarly sends text and then closes without "done".
enum class StreamAnswer { notScripted, complete, unavailable, endsEarly };

// Each case fixes how the delivery mode is chosen and how the stream behaves, then expects the
// same saved meeting apart from the transcript's source.
TEST(MeetingWorkflowRunTest, RecordedMeetingIsTranscribedByStreamOrJobAndSaved) {
  struct Case {
    const char* name;
    std::optional<QString> streamVariable;  // "KIVO_ASR_STREAM"
    // Counts when the variable is absent. A set variable wins both ways: " yes " forces the stream
    // over a false preference, and "0" forbids it over a true one.
    bool storedPreference;
    StreamAnswer stream;
    bool jobRuns;
    // Empty when the job was chosen from the start, since that is no fallback and reports nothing.
    std::optional<QString> fallbackReason;
    QString raw;
    QString cleaned;
  };
  // The raw text is the transcript of the "done" event. The cleaned one is made from the segments,
  // one labelled line per speaker turn.
  const QString streamRaw = QStringLiteral("Let us plan the roadmap. Agreed.");
  const QString streamCleaned =
      QStringLiteral("Speaker 1: Let us plan the roadmap.\nSpeaker 2: Agreed.");
  const QString jobRaw = QStringLiteral("Job words here.");
  const QString jobCleaned = QStringLiteral("Speaker 0: Job words here.");
  const Case cases[] = {
      {"stream", std::nullopt, true, StreamAnswer::complete, false, std::nullopt, streamRaw,
       streamCleaned},
      {"forced stream", QStringLiteral(" yes "), false, StreamAnswer::complete, false, std::nullopt,
       streamRaw, streamCleaned},
      {"stream unavailable", std::nullopt, true, StreamAnswer::unavailable, true,
       QStringLiteral("streaming_unavailable"), jobRaw, jobCleaned},
      {"stream without end", QStringLiteral("1"), false, StreamAnswer::endsEarly, true,
       QStringLiteral("stream_failed"), jobRaw, jobCleaned},
      {"job", std::nullopt, false, StreamAnswer::notScripted, true, std::nullopt, jobRaw,
       jobCleaned},
      {"forbidden stream", QStringLiteral("0"), true, StreamAnswer::notScripted, true, std::nullopt,
       jobRaw, jobCleaned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MeetingWorld w;
    w.scriptUpload();
    // The job is scripted even where the stream should suffice, so an unneeded job request is
    // answered normally and then caught by the jobRuns check.
    w.scriptJob(kJobResult);
    w.scriptMinutes(kMinutesAnswer);
    switch (c.stream) {
      case StreamAnswer::notScripted:
        break;
      case StreamAnswer::complete:
        w.scriptStream(kStreamEvents);
        break;
      case StreamAnswer::unavailable:
        w.service.respondJson("POST", test::kStream, 503,
                              R"({"error": {"code": "streaming_unavailable"}})");
        break;
      case StreamAnswer::endsEarly:
        // The text received so far is discarded: this case expects the job's words, not a mixture
        // of the two.
        w.scriptStream({kStreamEvents[0], kStreamEvents[1]});
        break;
    }
    // A default-constructed environment is empty, so a variable set on the machine running the
    // test cannot change the mode.
    QProcessEnvironment environment;
    if (c.streamVariable)
      environment.insert(QStringLiteral("KIVO_ASR_STREAM"), *c.streamVariable);
    w.settings.setBool(QStringLiteral("lumeth.meeting.streaming-transcription.enabled.v1"),
                       c.storedPreference);
    // The mode is worked out here and passed in with the facts, as the workflow takes the decision
    // rather than making it.
    const bool streaming = meeting_transcription_delivery_mode::current(w.settings, environment) ==
                           MeetingTranscriptionDeliveryMode::streaming;
    const auto workflow = w.makeWorkflow(&w.transcriber, w.minutes);
    const QString recording = w.recordWav();

    runTask(workflow->enqueue(
        Shared<MeetingRecording>::of(MeetingRecording{recording, std::chrono::seconds(95),
                                                      AudioFileFormat::wavPcm16Mono16k}),
        factsWith(streaming)));
    // Shown as saved and being transcribed at once, before any transcription finished.
    ASSERT_EQ(w.history.records().size(), 1);
    const QString id = w.history.records().get().first().id;
    EXPECT_EQ(w.history.selectedId(), id);
    // The recorder is free again as soon as the meeting is handed over, without waiting for the
    // transcription.
    EXPECT_TRUE(std::holds_alternative<RecorderIdle>(w.host.recorder));
    ASSERT_FALSE(w.host.overlays.isEmpty());
    EXPECT_EQ(w.host.overlays.first(),
              OverlayState(OverlayProcessing{RecordingMode::multiSpeaker, std::nullopt}));
    ASSERT_EQ(w.host.toasts.size(), 1);
    EXPECT_EQ(w.host.toasts.first().shownFor, std::chrono::milliseconds(8000));
    // Pressing the notice's button must open this meeting.
    w.host.toasts.first().toast.action();
    EXPECT_EQ(w.opened, QStringList{id});

    runTask(workflow->drained());
    // The second notice marks the end of the transcription; the first came from enqueue().
    ASSERT_EQ(w.host.toasts.size(), 2);
    EXPECT_EQ(w.host.toasts.last().toast.title.messageKey, "uiMeetingTranscribed");

    // The upload: the own FLAC of the WAV recording, removed again afterwards.
    const auto create = w.lastRequest(test::kUploads);
    ASSERT_TRUE(create);
    EXPECT_EQ(test::MeetingWorld::bodyOf(*create)["content_type"], "audio/flac");
    EXPECT_EQ(test::MeetingWorld::bodyOf(*create)["purpose"], "provider_input");
    // The content goes to the path of the upload that was just created, here f-1.
    const auto put = w.lastRequest(test::kUploads + QStringLiteral("/f-1/content"));
    ASSERT_TRUE(put);
    EXPECT_TRUE(put->body.contains("filename=\"meeting-audio.flac\""));
    // "fLaC" is the marker that opens a FLAC stream, so the body was really transcoded and not
    // just labelled so.
    EXPECT_TRUE(put->body.contains("fLaC"));
    EXPECT_TRUE(w.uploadFolderFiles().isEmpty());
    // The temporary FLAC goes, but the person's WAV must remain, as the record points to it.
    EXPECT_TRUE(QFileInfo::exists(recording));

    // Stream and job, sharing one job request.
    const auto stream = w.lastRequest(test::kStream);
    const auto job = w.lastRequest(test::kJobs);
    // A stream that fails still counts as requested, so both fallback cases have a stream and a
    // job request.
    EXPECT_EQ(stream.has_value(), streaming);
    EXPECT_EQ(job.has_value(), c.jobRuns);
    for (const auto& request : {stream, job}) {
      if (request) {
        EXPECT_EQ(test::MeetingWorld::bodyOf(*request)["keyterms"],
                  nlohmann::json::array({"Orvane"}));
      }
    }
    if (stream && job) {
      // A shared request id ties the fallback job to the stream attempt, making them one request
      // on the service's side.
      EXPECT_EQ(test::MeetingWorld::bodyOf(*stream)["client_request_id"],
                test::MeetingWorld::bodyOf(*job)["client_request_id"]);
    }
    // A 503 arrives before the first event, so an unavailable stream shows no progress, whereas
    // one that ends early already has.
    EXPECT_EQ(w.progressEventsSeen > 0,
              c.stream == StreamAnswer::complete || c.stream == StreamAnswer::endsEarly);
    EXPECT_TRUE(w.history.progress()->isEmpty());
    // One report per fallback, and none when the chosen way worked or was the job to begin with.
    ASSERT_EQ(w.sink.events.size(), c.fallbackReason ? 1 : 0);
    if (c.fallbackReason) {
      EXPECT_EQ(w.sink.events.first().fallbackReason, *c.fallbackReason);
    }

    // The transcript, then the minutes of the chosen template.
    const auto minutesRequest = w.lastRequest(test::kMinutes);
    ASSERT_TRUE(minutesRequest);
    EXPECT_EQ(test::MeetingWorld::bodyOf(*minutesRequest)["template"], "topics");
    EXPECT_EQ(test::MeetingWorld::bodyOf(*minutesRequest)["custom_instructions"], "Focus on dates");
    const HistoryRecord record = w.onlyRecord();
    EXPECT_EQ(record.rawTranscript, c.raw);
    EXPECT_EQ(record.cleanedTranscript, c.cleaned);
    // Cleaned lines are joined by line breaks, so segments are breaks plus one: 1 + 1 = 2 for the
    // stream and 0 + 1 = 1 for the job.
    EXPECT_EQ(record.segments.size(), c.cleaned.count(u'\n') + 1);
    EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
    EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::completed);
    EXPECT_EQ(record.meetingTitle, "Roadmap review");
    EXPECT_EQ(record.summary, "We agreed on the roadmap.");
    EXPECT_EQ(record.todos, QStringList{"Ship it"});
    EXPECT_EQ(record.meetingMinutesTemplate, "topics");
    EXPECT_EQ(record.audioFilePath, recording);
    // The length is the 95 seconds given with the recording.
    EXPECT_EQ(record.audioDurationSeconds, 95.0);
    // The cleaned transcript is copied once; finishing the minutes must not copy again.
    EXPECT_EQ(w.delivery.copied, QStringList{c.cleaned});
    EXPECT_EQ(w.history.latestResultRecordId(), id);
    EXPECT_EQ(w.history.latestResult()->summary, "We agreed on the roadmap.");
    EXPECT_EQ(w.diagnosticEvents(),
              (QList<QString>{"provider_request_count/3/-", "provider_latency/3/-",
                              "provider_latency/4/-"}));
    EXPECT_EQ(w.diagnostics.first().metrics.value("audio_seconds"), 95.0);
    runTask(w.store.drained());
    // The file has to match the record in memory exactly, once the pending writes are done.
    EXPECT_EQ(w.storedRecords(), QList<HistoryRecord>{record});
  }
}

// The finish of a meeting is said as it happens: saved and being transcribed at once; transcribed
// only once the transcript is in, in the overlay too while it still shows this meeting.
TEST(MeetingWorkflowRunTest, TheFinishIsAnnouncedOnlyWhenTheTranscriptIsIn) {
  struct Case {
    const char* name;
    std::optional<OverlayState> shownMeanwhile;  // by a dictation started before the end
  };
  const Case cases[] = {
      {"overlay still on the meeting", std::nullopt},
      {"dictation meanwhile", OverlayState(OverlayListening{RecordingMode::singleSpeaker, {}})},
  };
  // The 95 seconds of these recordings show as 1 minute: 95 / 60 is 1 with the rest dropped, where
  // rounding would give 2.
  const auto savedMinutes = [](const char* key) {
    return LocalizedMessage::keyed(QString::fromLatin1(key),
                                   {{QStringLiteral("durationMinutes"), qint64(1)}});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MeetingWorld w;
    w.scriptUpload();
    w.scriptJob(kJobResult);
    // Holding the result keeps the job running, so the first notices can be checked while there is
    // no transcript.
    w.service.hold("GET", test::kJobResult);
    w.scriptMinutes(kMinutesAnswer);
    const auto workflow = w.makeWorkflow(&w.transcriber, w.minutes);

    runTask(workflow->enqueue(
        Shared<MeetingRecording>::of(MeetingRecording{w.recordWav(), std::chrono::seconds(95),
                                                      AudioFileFormat::wavPcm16Mono16k}),
        factsWith(false)));
    const std::shared_ptr<test::ServiceExchange> result = runTask(w.service.takeHeld());

    // The job runs: nothing claims the meeting transcribed yet.
    const OverlayState transcribing = OverlayProcessing{RecordingMode::multiSpeaker, std::nullopt};
    // The whole list is compared, so an extra overlay claiming success this early would fail the
    // test.
    EXPECT_EQ(w.host.overlays, QList<OverlayState>{transcribing});
    ASSERT_EQ(w.host.toasts.size(), 1);
    EXPECT_EQ(w.host.toasts.first().toast.title,
              LocalizedMessage::keyed(QStringLiteral("uiTranscribingInBackground")));
    EXPECT_EQ(w.host.toasts.first().toast.message, savedMinutes("uiDMinSavedToHistory"));
    const QString id = w.onlyRecord().id;
    EXPECT_EQ(w.onlyRecord().meetingTranscriptionStatus, MeetingTranscriptionStatus::transcribing);
    // Shown between the handover and the answer, as a dictation started meanwhile would do.
    if (c.shownMeanwhile)
      w.host.showOverlay(*c.shownMeanwhile);
    // A copy from before the answer, to show later that the finished meeting added nothing on top
    // of the dictation.
    const QList<OverlayState> before = w.host.overlays;

    result->respondJson(200, kJobResult);
    runTask(workflow->drained());

    ASSERT_EQ(w.host.toasts.size(), 2);
    // The toast that said it was being transcribed goes; the one that says it was comes.
    EXPECT_EQ(w.host.dismissedToasts, QStringList{w.host.toasts.first().toast.id});
    const ToastItem done = w.host.toasts.last().toast;
    EXPECT_EQ(done.title, LocalizedMessage::keyed(QStringLiteral("uiMeetingTranscribed")));
    EXPECT_EQ(done.message, savedMinutes("uiDMinSavedToHistory"));
    done.action();
    EXPECT_EQ(w.opened, QStringList{id});
    if (c.shownMeanwhile) {
      EXPECT_EQ(w.host.overlays, before);  // the dictation's overlay stays its own
    } else {
      // The processing overlay was still this meeting's own, so it turns into the same words as
      // the closing notice.
      EXPECT_EQ(w.host.overlays.last(),
                OverlayState(OverlayInserted{OverlayNotice{done.title, done.message}}));
    }
  }
}

TEST_F(MeetingWorkflowTest, LabelsAndMinutesFollowTheUsersChoice) {
  scriptUpload();
  // The transcript is empty but the segments have text, so this is not silence: the raw text is
  // built by joining them, "ab" and "cd" becoming "ab\ncd".
  scriptJob(R"({"job_id": "j1", "transcript": "",
      "segments": [{"speaker_id": "A", "start_ms": 0, "end_ms": 900, "text": "ab"},
                   {"speaker_id": "B", "start_ms": 900, "end_ms": 1800, "text": "cd"}]})");

  enqueue(recordWav(), factsWith(false, /*autoSummary=*/false, /*labels=*/false));

  const HistoryRecord record = onlyRecord();
  EXPECT_EQ(record.rawTranscript, "ab\ncd");
  EXPECT_EQ(record.cleanedTranscript, "ab\ncd");
  // With labels off the speakers are dropped altogether, from the text and from the stored
  // segments.
  EXPECT_TRUE(record.segments.isEmpty());
  EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
  EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::notStarted);
  // With the automatic summary off the run ends after the transcript, without a minutes request.
  EXPECT_FALSE(lastRequest(test::kMinutes));
}

TEST_F(MeetingWorkflowTest, MeetingWithoutSpeechIsDroppedWithItsRecording) {
  scriptUpload();
  // Both sources are blank, a transcript of two spaces and no segments, which is what counts as no
  // speech.
  scriptJob(R"({"job_id": "j1", "transcript": "  ", "segments": []})");
  const QString recording = recordWav();

  enqueue(recording, factsWith(false));

  // Not saved, as the person is told: neither the record nor the recording stays, and nothing
  // is left for a later start to make a meeting of.
  EXPECT_TRUE(history.records().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(recording));
  // The first notice said the meeting was saved; the second has to take that back.
  ASSERT_EQ(host.toasts.size(), 2);
  EXPECT_EQ(host.toasts.last().toast.message.messageKey,
            "uiNoSpeechWasRecognizedInThatMeetingSoItWasn");
  // The overlay that said it was being transcribed says what became of it.
  EXPECT_EQ(host.overlays.last(), OverlayState(OverlayFailed{host.toasts.last().toast.message}));
  EXPECT_EQ(diagnosticEvents().last(), "provider_latency/3/meeting_no_speech");
}

TEST_F(MeetingWorkflowTest, FailureIsKeptInTheRecordAndShownOnlyOverAnIdleRecorder) {
  struct Case {
    const char* name;
    RecorderState recorder;
    bool overlay;
  };
  const Case cases[] = {
      {"idle", RecorderIdle{}, true},
      {"recording", RecorderRecording{RecordingMode::singleSpeaker}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scriptUpload();
    service.respondJson("POST", test::kJobs, 500, R"({"error": {"code": "internal_error"}})");
    // The cases share one fixture, so what the previous run showed is cleared before the overlays
    // and notices are counted.
    host.overlays.clear();
    host.toasts.clear();
    runTask(workflow->enqueue(
        Shared<MeetingRecording>::of(MeetingRecording{recordWav(), std::chrono::seconds(10),
                                                      AudioFileFormat::wavPcm16Mono16k}),
        factsWith(false)));
    host.recorder = c.recorder;  // a new recording started meanwhile, or not
    runTask(workflow->drained());

    const HistoryRecord record = history.records().get().first();
    EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
    // The sentence of the service's refusal, by its key, which the screens look up; the
    // failure's own text went to the log.
    EXPECT_EQ(record.meetingTranscriptionError, QStringLiteral("errorInternal"));
    EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::notStarted);
    // While something is being recorded the last overlay stays the one from the handover, and the
    // failure goes to a notice instead.
    const bool failedOverlay = std::holds_alternative<OverlayFailed>(host.overlays.last());
    EXPECT_EQ(failedOverlay, c.overlay);
    if (failedOverlay) {
      // The record keeps the bare key and the overlay wraps the same key, so both show the same
      // sentence.
      EXPECT_EQ(std::get<OverlayFailed>(host.overlays.last()).message,
                LocalizedMessage::keyed(record.meetingTranscriptionError));
    }
    // Idle gives one notice, since the overlay carries the failure; recording gives two.
    EXPECT_EQ(host.toasts.size(), c.overlay ? 1 : 2);  // the saved notice, then the failure
    EXPECT_TRUE(host.dismissedToasts.contains(host.toasts.first().toast.id))
        << "the notice that it is being transcribed stayed";
    EXPECT_EQ(diagnosticEvents().last(), "provider_latency/3/meeting_transcription_failed");
    EXPECT_TRUE(diagnostics.last().timed);
  }
}

TEST_F(MeetingWorkflowTest, OversizeRecordingFailsBeforeAnyUpload) {
  const QString path =
      AudioRecordingFiles::pathFor(paths.recordingsDir(), AudioFileFormat::flacMono16k,
                                   RecordingMode::multiSpeaker, clock.now());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // One byte over the limit is the smallest size that must be refused.
  ASSERT_TRUE(file.resize(DefaultMeetingWorkflow::kMaxUploadBytes + 1));  // sparse
  file.close();

  enqueue(path, factsWith(false), AudioFileFormat::flacMono16k);

  // The size is checked before the upload is created, so not even the first request goes out.
  EXPECT_TRUE(service.requests().isEmpty());
  EXPECT_EQ(onlyRecord().meetingTranscriptionError, "meetingAudioTooLarge");
  EXPECT_EQ(std::get<OverlayFailed>(host.overlays.last()).message,
            LocalizedMessage::keyed("meetingAudioTooLarge"));
}

// A meeting the history could not write is not announced as saved to the history: the
// history's own notice says what happened.
TEST_F(MeetingWorkflowTest, AMeetingTheHistoryCouldNotWriteIsNotShownAsSaved) {
  // The recording is written before the disk fills up, so that the history's write is what fails.
  const QString recording = recordWav();
  // Being optional, the full disk can be started and lifted in the middle of the test by emplace()
  // and reset().
  std::optional<testing::FullDisk> full;
  full.emplace();
  runTask(
      workflow->enqueue(Shared<MeetingRecording>::of(MeetingRecording{
                            recording, std::chrono::seconds(95), AudioFileFormat::wavPcm16Mono16k}),
                        factsWith(false)));
  EXPECT_TRUE(history.saveTrouble());
  EXPECT_TRUE(host.toasts.isEmpty());
  full.reset();
  // The disk is released first, then the background run is left to end before the fixture goes
  // away. Its outcome is not checked here.
  runTask(workflow->drained());
}

TEST_F(MeetingWorkflowTest, WithoutAServiceTheRecordFails) {
  // A second workflow over the same history, with no transcriber; the fixture's own stays idle.
  const auto unserved = makeWorkflow(nullptr, minutes);
  runTask(unserved->enqueue(
      Shared<MeetingRecording>::of(MeetingRecording{recordWav(), std::chrono::seconds(10),
                                                    AudioFileFormat::wavPcm16Mono16k}),
      factsWith(true)));
  runTask(unserved->drained());

  EXPECT_EQ(onlyRecord().meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  // In the person's words, not the state error's text.
  EXPECT_EQ(onlyRecord().meetingTranscriptionError, "failureUnexpected");
  // The run ends before reaching the service, yet the progress must still be empty afterwards.
  EXPECT_TRUE(history.progress()->isEmpty());
  // A refusal by the service is reported with a time, as in the failure test above; here no
  // request was made that could be timed.
  EXPECT_FALSE(diagnostics.last().timed);
}

TEST_F(MeetingWorkflowTest, AnUnreadableRecordingIsUploadedAsItIsAndTheDegradeReported) {
  scriptUpload();
  scriptJob(kJobResult);
  scriptMinutes(kMinutesAnswer);
  const QString path =
      AudioRecordingFiles::pathFor(paths.recordingsDir(), AudioFileFormat::wavPcm16Mono16k,
                                   RecordingMode::multiSpeaker, clock.now());
  // Five bytes are no usable WAV, so making the FLAC fails and the file is sent with its own type.
  test::writeBytes(path, "RIFF?");

  enqueue(path, factsWith(false));

  EXPECT_EQ(bodyOf(*lastRequest(test::kUploads))["content_type"], "audio/wav");
  ASSERT_EQ(sink.events.size(), 1);
  EXPECT_EQ(sink.events.first().fallbackReason, "audio_transcode_failed");
  // The report carries the record's id, which links it to the meeting.
  EXPECT_EQ(sink.events.first().requestId, onlyRecord().id);
  // The meeting still gets its transcript, so the person is not told about the larger upload.
  EXPECT_FALSE(sink.events.first().notifiedUser);
  EXPECT_EQ(onlyRecord().meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
}

TEST_F(MeetingWorkflowTest, ARecordDeletedDuringTranscriptionIsNotRecreated) {
  scriptUpload();
  // The held job request gives the test a moment in which to delete the record. The result is
  // scripted separately, as the job's answer is given by hand below.
  service.hold("POST", test::kJobs);
  service.respondJson("GET", test::kJobResult, 200, kJobResult);
  // Capturing starts before the run, at info level, so the line about the dropped record is
  // caught.
  test::CapturedLog log(LogLevel::info);
  runTask(workflow->enqueue(
      Shared<MeetingRecording>::of(MeetingRecording{recordWav(), std::chrono::seconds(10),
                                                    AudioFileFormat::wavPcm16Mono16k}),
      factsWith(false)));
  const auto held = runTask(service.takeHeld());
  // Deleted while the job request is waiting, so the finished transcript comes back to a record
  // that is gone.
  runTask(history.remove(onlyRecord().id));
  // A job that has already succeeded sends the workflow on to fetch the result, so the deletion is
  // met with a full transcript in hand.
  held->respondJson(201, R"({"job_id": "j1", "client_request_id": "r", "provider": "p",
      "operation": "transcribe", "created_at": "2025-03-01T10:00:00Z", "state": "succeeded"})");
  runTask(workflow->drained());

  EXPECT_TRUE(history.records().isEmpty());
  // One log line shows that the result was dropped on purpose and not lost silently.
  EXPECT_TRUE(log.lines().filter("MeetingTranscription dropped: record").size() == 1);
}

// The quit closes the service connection under a meeting still being transcribed or
// summarised: the failure that follows is the quit's, not the meeting's. Nothing is written
// after the quit's flush; the record stays as it was, and the next start marks the step
// interrupted, to be retried.
TEST_F(MeetingWorkflowTest, AFailureAfterTheQuitBeganIsLeftToTheNextStart) {
  // Two pairs of states per case: what the quit leaves in the file, and what the next start makes
  // of it.
  struct Case {
    const char* name;
    QString heldPath;
    MeetingTranscriptionStatus storedTranscription;
    MeetingMinutesStatus storedMinutes;
    MeetingTranscriptionStatus restartTranscription;
    MeetingMinutesStatus restartMinutes;
  };
  // Holding the job catches the transcription, and holding the minutes catches the step after it.
  // The restart fails just the step that was running, so the second case keeps its completed
  // transcript.
  const Case cases[] = {
      {"transcribing", test::kJobs, MeetingTranscriptionStatus::transcribing,
       MeetingMinutesStatus::notStarted, MeetingTranscriptionStatus::failed,
       MeetingMinutesStatus::notStarted},
      {"summarising", test::kMinutes, MeetingTranscriptionStatus::completed,
       MeetingMinutesStatus::generating, MeetingTranscriptionStatus::completed,
       MeetingMinutesStatus::failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared, so the record and the shutdown flag of the previous case are reset;
    // one stored record is expected further down.
    runTask(history.clear());
    host.shuttingDown = false;
    host.overlays.clear();
    scriptUpload();
    scriptJob(kJobResult);
    service.hold("POST", c.heldPath);
    test::CapturedLog log(LogLevel::info);
    runTask(workflow->enqueue(
        Shared<MeetingRecording>::of(MeetingRecording{recordWav(), std::chrono::seconds(10),
                                                      AudioFileFormat::wavPcm16Mono16k}),
        factsWith(false)));
    const auto held = runTask(service.takeHeld());

    // The flag has to be set before the answer: the same 500 without it would be saved and shown
    // as the meeting's own failure.
    host.shuttingDown = true;
    held->respondJson(500, R"({"error": {"code": "internal_error"}})");
    runTask(workflow->drained());
    // Waits for the writes made before the quit, so the file read below is final.
    runTask(store.drained());

    const QList<HistoryRecord> stored = storedRecords();
    ASSERT_EQ(stored.size(), 1);
    // Still the unfinished state, which is how the next start recognises the step as interrupted.
    EXPECT_EQ(stored[0].meetingTranscriptionStatus, c.storedTranscription);
    EXPECT_EQ(stored[0].meetingMinutesStatus, c.storedMinutes);
    // A failure caused by the quit is logged as an interruption, once, and not as a severe error.
    EXPECT_TRUE(log.lines().filter(QStringLiteral("[SEVERE]")).isEmpty());
    EXPECT_EQ(log.lines().filter(QStringLiteral("interrupted by quit: record ")).size(), 1);
    // The emptiness check comes first because last() needs a list with something in it.
    EXPECT_FALSE(!host.overlays.isEmpty() &&
                 std::holds_alternative<OverlayFailed>(host.overlays.last()));

    // The next start.
    HistoryStore reopened{store.historyPath(), paths.recordingsDir(), clock,
                          [](const QString&) { return std::optional<double>(); }};
    // A second controller over the same file stands for the restarted program. It is declared
    // after its store and so destroyed before it.
    DefaultHistoryController restarted{reopened, clock};
    // Loading is what turns a step left running into a failed one, which can then be retried.
    runTask(restarted.load());
    runTask(reopened.drained());
    const QList<HistoryRecord> afterRestart = restarted.records().get();
    ASSERT_EQ(afterRestart.size(), 1);
    const HistoryRecord recovered = afterRestart.first();
    EXPECT_EQ(recovered.meetingTranscriptionStatus, c.restartTranscription);
    EXPECT_EQ(recovered.meetingMinutesStatus, c.restartMinutes);
  }
}

}  // namespace
}  // namespace orvane
