// One dictation end to end: a fake microphone playing a WAV fixture as 16-bit PCM, recognition
// by the loopback service's "voice-pcm-v1" stream (or the on-device run over a fake recogniser,
// when the settings choose it), polishing by the loopback service, the real history store and
// diagnostics file in a temporary folder, fake delivery, and virtual time.

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "tests/core/voice/session/dictation_fixture.h"

namespace orvane {
namespace {

// The whole streamed path in one run: audio up the socket, polishing, save, paste, then one
// diagnostics entry, one latency line and one submitted event. The other tests change one
// condition of this path and check what follows from it.
TEST_F(DictationTest, StreamedDictationIsPolishedSavedThenDelivered) {
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  const auto mic = record(3s);
  EXPECT_EQ(host.mode, RecordingMode::singleSpeaker);
  EXPECT_TRUE(mic->streamsPcm());

  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  ASSERT_EQ(service.webSocketPeers().size(), 1u);
  // The service must have received exactly the fixture's bytes: a tail lost at the stop or a chunk
  // sent twice would change the count.
  EXPECT_EQ(service.webSocketPeers()[0]->binaryBytes(), fixturePcm().size());
  EXPECT_EQ(host.availability, QList{CloudVoiceAvailability::streaming});
  EXPECT_TRUE(recognizer.streamRuns.isEmpty());
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("Hello, world.")});
  EXPECT_TRUE(host.savedBeforeDelivery);
  EXPECT_EQ(host.overlay, OverlayState(OverlayInserted{}));
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
  EXPECT_EQ(host.mode, std::nullopt);

  const QList<HistoryRecord> saved = runTask(history.load());
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].optimizedText, QStringLiteral("Hello, world."));
  EXPECT_EQ(saved[0].rawTranscript, QStringLiteral("hello world"));
  EXPECT_TRUE(QFileInfo::exists(mic->path()));  // the record keeps its recording
  EXPECT_TRUE(discarded.isEmpty());

  const nlohmann::json runs = diagnosticsFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["succeeded"], true);
  EXPECT_EQ(runs[0]["asrProvider"], "server");
  // Lengths only, not the texts: "hello world" has 11 characters, the polished "Hello, world." 13.
  EXPECT_EQ(runs[0]["rawTextLength"], 11);
  EXPECT_EQ(runs[0]["optimizedTextLength"], 13);
  EXPECT_EQ(runs[0]["fallbackUsed"], false);
  EXPECT_EQ(runs[0]["audioDuration"], 3);
  EXPECT_TRUE(runs[0].contains("totalBeforePaste"));
  EXPECT_TRUE(runs[0].contains("historySave"));
  ASSERT_EQ(host.latencyLines.size(), 1);
  EXPECT_TRUE(host.latencyLines[0].startsWith(
      QStringLiteral("Lumeth VoiceInputLatency: total_before_paste=")));
  // The latency line counts the polished text, 13 characters, not the 11 of the raw one.
  EXPECT_TRUE(host.latencyLines[0].endsWith(QStringLiteral(", text_chars=13")));
  ASSERT_EQ(submitted.size(), 1);
  EXPECT_EQ(submitted[0].event, QStringLiteral("provider_latency"));
  EXPECT_EQ(submitted[0].metrics.value(QStringLiteral("asr_backend")), 1);
}

// Only the recognition moves to the device: polishing still goes through the service, so its
// answer is needed here too.
TEST_F(DictationTest, OnDeviceChoiceRunsTheLocalRecogniser) {
  chooseOnDevice();
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("hello world")});
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  ASSERT_EQ(recognizer.streamRuns.size(), 1);
  // The local recogniser gets the same complete audio that the stream would have carried, while no
  // socket is opened.
  EXPECT_EQ(recognizer.streamRuns[0].pcm, fixturePcm());
  EXPECT_TRUE(service.webSocketPeers().empty());
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("Hello, world.")});
  EXPECT_EQ(diagnosticsFile()[0]["asrProvider"], "localZEPHNative");
  EXPECT_EQ(submitted[0].metrics.value(QStringLiteral("asr_backend")), 3);
}

// With batch capabilities no socket is opened; the finished recording goes up as one request, and
// its transcript then takes the same way through polishing and paste as a streamed one.
TEST_F(DictationTest, BatchOnlyCloudUploadsTheRecordingAfterTheStop) {
  service.respondJson("GET", kCapabilitiesPath, 200, kBatch);
  service.respondJson("POST", kTranscriptionsPath, 200,
                      R"({"client_request_id": "c1", "transcript": "hello world", "usage":
                      {"provider": "p", "model": "m", "operation": "asr",
                      "billed_unit_type": "second", "billed_units": 2}})");
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_TRUE(service.webSocketPeers().empty());
  EXPECT_EQ(requestsTo(kTranscriptionsPath), 1);
  EXPECT_EQ(host.availability, QList{CloudVoiceAvailability::batch});
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("Hello, world.")});
  EXPECT_EQ(diagnosticsFile()[0]["processingMode"], "standard");
}

// Calls the cloud client directly, without a session. An answer that lacks the "transcript" field
// is read as empty texts in a single-speaker envelope and does not throw.
TEST_F(DictationTest, ACloudAnswerWithoutTranscriptGivesEmptyTexts) {
  service.respondJson("GET", kCapabilitiesPath, 200, kBatch);
  service.respondJson("POST", kTranscriptionsPath, 200,
                      R"({"client_request_id": "c1", "usage": {"provider": "p", "model": "m",
                      "operation": "asr", "billed_unit_type": "second", "billed_units": 2}})");
  const QString path = QDir(paths.recordingsDir()).filePath(QStringLiteral("upload.wav"));
  // QFile::copy creates no folders, so the recordings folder has to exist before the fixture is
  // copied into it.
  ASSERT_TRUE(QDir().mkpath(paths.recordingsDir()));
  ASSERT_TRUE(QFile::copy(test::zephSpeechWav(), path));

  const SpeechTextEnvelope envelope =
      runTask(cloud.transcribeVoiceInput(path, CancellationToken(), {QStringLiteral("Orvane")}));
  EXPECT_EQ(envelope.mode, RecordingMode::singleSpeaker);
  EXPECT_TRUE(envelope.rawTranscript.isEmpty());
  EXPECT_TRUE(envelope.optimizedText.isEmpty());
  EXPECT_TRUE(envelope.cleanedTranscript.isEmpty());
  EXPECT_TRUE(envelope.segments.isEmpty());
  // Shows that the empty texts come from the service's answer and not from a return before the
  // request.
  EXPECT_EQ(requestsTo(kTranscriptionsPath), 1);
}

// The failure is shown while the person still speaks, but the run ends only at the stop. Unlike
// the silent endings below, it keeps both the audio file and a history record marked as failed.
TEST_F(DictationTest, UnavailableCloudFailsTheRunAndKeepsTheRecordingForAnotherTry) {
  service.respondJson("GET", kCapabilitiesPath, 200, kUnavailable);
  const auto mic = record(2s);
  // The capabilities answer arrives asynchronously, so the error has to be awaited before the
  // checks that recording goes on.
  runTask(test::waitUntil([&] { return host.error.has_value(); }));
  EXPECT_EQ(host.error, LocalizedMessage::keyed(QStringLiteral("errorCloudRecognitionFailed")));
  EXPECT_EQ(host.mode, RecordingMode::singleSpeaker) << "recording goes on";

  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::failed);
  EXPECT_TRUE(std::holds_alternative<OverlayFailed>(host.overlay));
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_TRUE(discarded.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  const QList<HistoryRecord> kept = runTask(history.load());
  ASSERT_EQ(kept.size(), 1);
  // The field is named for meetings, but a failed single-speaker dictation carries its status
  // there too.
  EXPECT_EQ(kept[0].meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["succeeded"], false);
  ASSERT_EQ(submitted.size(), 1);
  EXPECT_EQ(submitted[0].errorCode, QStringLiteral("asr_failed"));
}

// The cloud's failures read as their kind's sentence, never as an exception's text: a device the
// service did not register says so, an unreachable service says to check the network.
TEST_F(DictationTest, ACloudFailureReadsAsTheSentenceOfItsKind) {
  // One kind of failure: arrange plants the exception that the fixture's credentials raise, and
  // key is the message expected both in the window and on the capsule.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* key;
  };
  const Case cases[] = {
      {"device not registered",
       [&] {
         // This exception brings its own message key beside a technical text; the key must win.
         credentialFailure = std::make_exception_ptr(
             ApiLocalizedException(QStringLiteral("failureDeviceNotRegistered"),
                                   QStringLiteral("ApiException.http(status: 400, requestId: r)")));
       },
       "failureDeviceNotRegistered"},
      {"offline",
       [&] {
         // A transport failure is given no key here, only a technical text, so the sentence has to
         // be chosen from its kind.
         credentialFailure = std::make_exception_ptr(
             ApiException::transport(QStringLiteral("connect_error request_id=req-7")));
       },
       "errorNetwork"},
  };
  // Both rows run on the same session, one after the other. Their keys differ, so a message left
  // over from the first row would fail the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    record(2s);
    EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::failed);
    EXPECT_EQ(host.error, LocalizedMessage::keyed(QString::fromLatin1(c.key)));
    EXPECT_EQ(host.overlay,
              OverlayState(OverlayFailed{LocalizedMessage::keyed(QString::fromLatin1(c.key))}));
    EXPECT_TRUE(delivery.pasted.isEmpty());
  }
}

// A dictation that ends with nothing to deliver, and the outcome that names why.
struct SilentCase {
  const char* name;
  Duration length;
  // Unset, the fake microphone gives its own stop answer; 0 reports a file without audio although
  // time has passed.
  std::optional<qint64> frameCount;  // scripted when set
  const char* transcript;
  VoiceInputRunOutcome outcome;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one of DictationTest.
class SilentEndings : public DictationTest, public ::testing::WithParamInterface<SilentCase> {};

// The three endings look alike to the person: the capsule hides, no error stands, the file is
// deleted and history stays empty. Only the outcome tells them apart. No polish request may be
// made, since there is no text to send.
TEST_P(SilentEndings, EndWithoutMessageAndDeleteTheRecording) {
  const SilentCase& c = GetParam();
  finalText = QString::fromUtf8(c.transcript);
  const auto mic = record(c.length);
  if (c.frameCount)
    mic->stopAnswers.enqueue(AudioCaptureStopResult{
        // Keeps the fake's real path, so that the deletion checked below concerns the file that
        // was recorded.
        mic->path(), c.length, AudioFileFormat::wavPcm16Mono16k, c.frameCount});
  EXPECT_EQ(stopAndFinish(), c.outcome);
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_EQ(host.error, std::nullopt);
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
  EXPECT_EQ(discarded, QStringList{mic->path()});
  EXPECT_FALSE(QFileInfo::exists(mic->path()));
  EXPECT_TRUE(runTask(history.load()).isEmpty());
  EXPECT_EQ(requestsTo(kPolishPath), 0);
}

// The first two rows have a good transcript, so only the length or the frame count can end them:
// 399 ms is one short of the 400 ms accepted below. The last row is long enough and has no
// scripted frame count, so its blank transcript decides: a space and a line break count as no
// speech.
INSTANTIATE_TEST_SUITE_P(
    Table, SilentEndings,
    ::testing::Values(
        SilentCase{"too_short", 399ms, std::nullopt, "hello", VoiceInputRunOutcome::tooShort},
        SilentCase{"empty_recording", 2s, 0, "hello", VoiceInputRunOutcome::emptyRecording},
        SilentCase{"no_speech", 2s, std::nullopt, " \n", VoiceInputRunOutcome::noSpeech}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

// Silent for the person, but not for the diagnostics: the run is written as unsuccessful with its
// reason, and an event with its own error code is submitted.
TEST_F(DictationTest, NoSpeechIsRecordedInTheDiagnostics) {
  finalText = QString();
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::noSpeech);
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["succeeded"], false);
  EXPECT_EQ(runs[0]["errorMessage"], "noSpeechDetected");
  ASSERT_EQ(submitted.size(), 1);
  EXPECT_EQ(submitted[0].errorCode, QStringLiteral("no_speech"));
}

// The lower limit is inclusive: 399 ms ends as too short in the table above, 400 ms goes through
// to the paste.
TEST_F(DictationTest, ExactlyFourHundredMillisecondsIsProcessed) {
  service.respondJson("POST", kPolishPath, 200, polishAnswer("OK."));
  record(400ms);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
}

// The held request never gets its answer in time. Until the limit the capsule shows the raw text
// as a draft; at the limit that text is saved and pasted, and the run still counts as delivered,
// with the fallback noted in the diagnostics.
TEST_F(DictationTest, PolishTimeOutAfterEightSecondsDeliversTheRawText) {
  service.hold("POST", kPolishPath);
  record(2s);
  session->stop();
  scheduler.advance(350ms);
  // Waiting for the request to arrive makes sure that polishing has begun before the clock moves,
  // so the eight seconds are counted from there.
  const std::shared_ptr<test::ServiceExchange> held = runTask(service.takeHeld());
  EXPECT_EQ(host.overlay, OverlayState(OverlayDraft{QStringLiteral("hello world")}));
  // 7999 ms is one short of the limit, so nothing may be pasted yet; the 1 ms after it makes 8000
  // and ends the wait.
  scheduler.advance(7999ms);
  EXPECT_TRUE(delivery.pasted.isEmpty());
  scheduler.advance(1ms);
  runTask(session->runFinished());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("hello world")});
  // The fallback fills the polished field with the raw text. value(0) gives an empty record for an
  // empty list, so a missing save fails the comparison instead of crashing the test.
  EXPECT_EQ(runTask(history.load()).value(0).optimizedText, QStringLiteral("hello world"));
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["fallbackUsed"], true);
  EXPECT_EQ(runs[0]["fallbackReason"], "llm_timeout_draft");
  // Sent only after the run has ended, so the late answer meets a finished run.
  held->respondJson(200, polishAnswer("late"));
  scheduler.advance(30s);
}

// The microphone is closed some time after the stop: the tests advance 350 ms to get past that
// tail. A cancel at 200 ms falls inside it and must drop the capture and its file.
TEST_F(DictationTest, CancelDuringTheTailAbandonsTheRun) {
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(200ms);
  runTask(session->cancel());
  EXPECT_FALSE(session->isRunInProgress());
  // Goes well past the end of the tail, so a stop still scheduled would show in stopCalls.
  scheduler.advance(1s);
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::cancelled);
  EXPECT_EQ(mic->stopCalls, 0);  // the tail never fired
  EXPECT_TRUE(mic->wasCancelled());
  EXPECT_FALSE(QFileInfo::exists(mic->path()));
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_EQ(requestsTo(kPolishPath), 0);
}

// Once the save has begun, a cancel can only hold back the paste. The capsule hides at once, but
// the run stays in progress until the save is through, and record, recording and diagnostics
// remain.
TEST_F(DictationTest, CancelWhileSavingKeepsTheRecordButDoesNotPaste) {
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  // The host's save waits on this latch, which holds the run between the start of the save and its
  // end.
  host.saveGate = AsyncLatch();
  const auto mic = record(2s);
  session->stop();
  scheduler.advance(350ms);
  // The cancel must come after the save began; before that it would abandon the run, as in the
  // test above.
  runTask(test::waitUntil([&] { return host.saveStarted; }));
  runTask(session->cancel());
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_TRUE(session->isRunInProgress()) << "the run still owns its record";

  host.saveGate->set();
  EXPECT_EQ(runTask(session->runOutcome()), VoiceInputRunOutcome::savedNotDelivered);
  EXPECT_TRUE(delivery.pasted.isEmpty());
  EXPECT_TRUE(delivery.copied.isEmpty());
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
  EXPECT_EQ(runTask(history.load()).size(), 1);
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  EXPECT_TRUE(discarded.isEmpty());
  EXPECT_EQ(diagnosticsFile().size(), 1u);
}

// Without the right to paste, the text is copied instead. The outcome is still delivered, though
// the capsule uses its failed state to show the hint.
TEST_F(DictationTest, WithoutAccessibilityTheTextGoesToTheClipboard) {
  host.permissions.accessibility = PermissionStatus::denied;
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello."));
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(delivery.copied, QStringList{QStringLiteral("Hello.")});
  EXPECT_EQ(host.overlay, OverlayState(OverlayFailed{LocalizedMessage::keyed(
                              QStringLiteral("uiCopiedEnableAccessibilityToPaste"))}));
}

TEST_F(DictationTest, MicrophoneNotAuthorisedRefusesTheStart) {
  host.permissions.microphone = PermissionStatus::denied;
  EXPECT_FALSE(runTask(session->start(RecordingStartFacts{})));
  EXPECT_TRUE(capture.starts.isEmpty());
  EXPECT_TRUE(std::holds_alternative<RecorderFailed>(host.recorder));
}

// A cancel or a quit while the start waits for the permission refresh ends that start: the
// microphone is never opened behind the user's back.
TEST_F(DictationTest, ACancelOrAQuitDuringThePermissionRefreshOpensNoCapture) {
  chooseOnDevice();
  const struct {
    const char* name;
    std::function<void()> interrupt;
  } cases[] = {
      {"cancel", [this] { runTask(session->cancel()); }},
      {"shutdown", [this] { host.shuttingDown = true; }},
  };
  // Each row gets a fresh latch that stops the start inside the permission refresh. The
  // interruption comes while it waits, then the latch opens and the start has to notice by itself
  // that it is no longer wanted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.refreshGate = AsyncLatch();
    auto starting = session->start(writingFacts());
    // If the start were already finished here, the interruption would come too late to test
    // anything.
    ASSERT_FALSE(starting.isReady());
    c.interrupt();
    // Takes the latch out of the host before opening it, so a later refresh finds no gate; the
    // temporary lives until set() returns.
    std::exchange(host.refreshGate, std::nullopt)->set();
    EXPECT_FALSE(runTask(std::move(starting)));
    EXPECT_TRUE(capture.starts.isEmpty());
    EXPECT_FALSE(session->isRunInProgress());
    EXPECT_EQ(host.mode, std::nullopt);
    // Left true, the flag would refuse the start of a row added after this one for the wrong
    // reason.
    host.shuttingDown = false;
  }
}

// Polishing that fails only as the cancellation of the whole processing, by then stale.
class CancelledPolisher final : public TextOptimizationClient {
 public:
  // Counts the call before it waits, so a test can see that polishing was reached while the
  // outcome is still held.
  QCoro::Task<SpeechTextEnvelope> optimize(SpeechTextEnvelope envelope) override {
    ++calls;
    co_await outcome.pass();
    co_return envelope.withTexts(envelope.rawTranscript + QStringLiteral("!"));
  }
  void applyPolishLevel(VoiceInputPolishLevel) override {}
  void applyProtectedTerms(QStringList) override {}
  test::FakeOutcome outcome;
  int calls = 0;
};

// The cancellation of a cancelled run can surface after the next dictation started: the next
// run's start context (its provider and polish level) stays as it was.
TEST_F(DictationTest, ALateCancellationLeavesTheNextRunsContext) {
  CancelledPolisher polisher;
  session = makeSession(polisher);
  chooseOnDevice();
  recognizer.streamResults.enqueue(SpeechRecognitionResult{QStringLiteral("first")});
  // Held and set to fail: the cancellation is prepared now but surfaces only at release(), when
  // the second dictation is already recording.
  polisher.outcome.hold();
  polisher.outcome.failNext(OperationCancelledException());
  record(2s);
  session->stop();
  scheduler.advance(350ms);
  runTask(test::waitUntil([&] { return polisher.calls == 1; }));
  runTask(session->cancel());

  // The second run differs from the first in both provider and polish level, so a context cleared
  // or overwritten by the late cancellation shows in its diagnostics.
  settings.setString(settings_registry::voiceInputAsrProvider.name, QStringLiteral("server"));
  record(2s, writingFacts(VoiceInputPolishLevel::high));
  polisher.outcome.release();  // the first run's cancellation surfaces now

  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0]["asrProvider"], "server");
  EXPECT_EQ(runs[0]["polishLevel"], "high");
  session.reset();  // before the polisher it uses
}

TEST_F(DictationTest, TheRecordingsFolderIsPrivateOrTheStartFails) {
  chooseOnDevice();
  EXPECT_TRUE(runTask(session->start(writingFacts())));
  // An exact comparison, not a mask: any right for group or others fails it. Qt reports the
  // owner's rights twice, as Owner and as User, when the owner is the current user.
  EXPECT_EQ(QFile::permissions(paths.recordingsDir()), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadUser |
                                                           QFile::WriteUser | QFile::ExeUser);
  runTask(session->cancel());

  // A file where the folder should be: no recording can be kept, so none starts.
  ASSERT_TRUE(QDir(paths.recordingsDir()).removeRecursively());
  QFile blocker(paths.recordingsDir());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(runTask(session->start(writingFacts())));
  // Still the one capture of the first start: the second failed before it reached the microphone.
  EXPECT_EQ(capture.starts.size(), 1);
  EXPECT_TRUE(std::holds_alternative<OverlayFailed>(host.overlay));
  EXPECT_FALSE(session->isRunInProgress());
}

// Passes one optimizer in both roles. The session compares the instances, logs the mistake and
// goes on without live polish, while the final polish still works.
TEST_F(DictationTest, OneOptimizerForBothPolishingsTurnsLivePolishOff) {
  // Has to exist before makeSession, during which the line is logged.
  test::CapturedLog log;
  session = makeSession(optimizer, &optimizer);
  EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                             "[SEVERE] orvane.voice: streamingOptimizer is the same "
                             "instance as the final optimizer; live polish is disabled for this "
                             "session")});
  // A streamed dictation in live-polish mode then shows no polished preview.
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(requestsTo(kPolishPath), 1);  // the final polish only
}

// The on-device recogniser's timing of the run reaches the dictation's diagnostics.
TEST_F(DictationTest, AnOnDeviceDictationRecordsItsTimingBreakdown) {
  // The files only need the right names: the worker is a fake, so their one byte is never loaded
  // as a model.
  QTemporaryDir model;
  for (const QString& name : zephModelFileNames()) {
    QFile file(QDir(model.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // Starts empty, so variables set on the machine that runs the test cannot lead the locator
  // elsewhere.
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("LUMETH_ZEPH_MODEL_DIR"), model.path());
  auto worker = std::make_shared<test::FakeZephWorker>();
  worker->partials = false;
  // The only step that moves the clock inside the recogniser. That is why the wait for the final
  // text and the total are both 0.04 s and the conversion is 0.
  worker->beforeFinalText = [this] { clock.advance(40ms); };
  NativeZephSpeechRecognizer onDevice(
      {ZephModelLocator(environment, QString(), {}),
       [worker]() -> QCoro::Task<std::shared_ptr<ZephEngineWorker>> { co_return worker; }, &clock,
       NativeZephSpeechRecognizer::latencySinkInto(latency)});
  session = makeSession(optimizer, nullptr, &onDevice);
  chooseOnDevice();
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello."));

  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  const nlohmann::json runs = diagnosticsFile();
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0]["asrPCMConversion"], 0.0);
  EXPECT_EQ(runs[0]["asrWaitFinal"], 0.04);
  EXPECT_EQ(runs[0]["asrTotal"], 0.04);
  ASSERT_FALSE(host.latencyLines.isEmpty());
  EXPECT_TRUE(host.latencyLines.last().contains(QStringLiteral("asr_wait_final=")));
  session.reset();  // before the recogniser it uses
  // The recogniser is disposed of last, once no session can call it.
  runTask(onDevice.dispose());
}

// The record is durable before the paste; the run's diagnostics file is written after it.
TEST_F(DictationTest, TheDiagnosticsFileIsWrittenAfterThePaste) {
  service.respondJson("POST", kPolishPath, 200, polishAnswer("Hello, world."));
  // Empty until a paste happens, so a paste that never came is not mistaken for one that found 0
  // runs.
  std::optional<qsizetype> runsAtPaste;
  // Reads the diagnostics file at the very moment of the paste; the run's entry must not be there
  // yet, and is there once the run has finished.
  delivery.onPaste = [&] { runsAtPaste = diagnosticsFile().size(); };
  record(2s);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_TRUE(host.savedBeforeDelivery);
  EXPECT_EQ(runsAtPaste, 0);
  EXPECT_EQ(diagnosticsFile().size(), 1u);
}

}  // namespace
}  // namespace orvane
