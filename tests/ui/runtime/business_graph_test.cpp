// The business graph over its real stores, clients and sessions: a fake microphone, the
// loopback service double, stores in a temporary folder and fakes only for the other ports.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <nlohmann/json.hpp>

#include "core/src/agent/agent_answer_controller.h"
#include "core/src/api/api_client.h"
#include "core/src/auth/keychain_items.h"
#include "core/src/auth/session_manager.h"
#include "core/src/capture/capture_entry_controller.h"
#include "core/src/capture/capture_session.h"
#include "core/src/diagnostics/voice_input_latency_diagnostics.h"
#include "core/src/history/history_store.h"
#include "core/src/orchestration/default_scene_detector.h"
#include "core/src/orchestration/overlay_controller.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/text/text_optimization_client.h"
#include "core/src/util/yield_to_event_loop.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_audio_capture.h"
#include "tests/support/fake_audio_capture_session.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_foreground_context.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_meeting_capture.h"
#include "tests/support/fake_overlay_port.h"
#include "tests/support/fake_permissions.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_secure_store.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/fake_text_delivery.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/service/proxied_upload_routes.h"
#include "tests/support/stored_history.h"
#include "tests/support/wait_until.h"
#include "tests/support/zeph_fixtures.h"
#include "ui/runtime/business_graph.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// The tests use these same constants to script the service's answers and to pick out the recorded
// requests, so both sides compare exactly the same path.
const QString kCapabilities = QStringLiteral("/api/client/v1/capabilities");
const QString kTranscriptions = QStringLiteral("/api/client/v1/voice/transcriptions");
const QString kPolish = QStringLiteral("/api/client/v1/text/polish");
const QString kJobs = QStringLiteral("/api/client/v1/meetings/transcription-jobs");
const QString kMinutes = QStringLiteral("/api/client/v1/meetings/minutes");

// Dictation goes to the plain fake microphone, meetings to the one that writes real files.
class ModeRoutedCapture final : public AudioCapture {
 public:
  // The meeting microphone needs the folder at construction because it writes its files there. The
  // dictation microphone needs nothing.
  ModeRoutedCapture(const Clock& clock, const QString& folder) : meetings(clock, folder) {}

  // One answer covers both microphones, so a running meeting also counts as active for code that
  // is about to start a dictation, and the other way round.
  bool isActive() const override { return dictation.isActive() || meetings.isActive(); }
  QCoro::Task<std::shared_ptr<AudioCaptureSession>> start(AudioFileFormat format,
                                                          RecordingMode mode, QString path,
                                                          bool streamPcm) override {
    // The mode alone chooses the microphone. Both branches name std::move(path), but a conditional
    // expression evaluates just the chosen one, so the path is moved out once. The chosen task is
    // then awaited, and its session is handed on unchanged.
    auto starting = mode == RecordingMode::multiSpeaker
                        ? meetings.start(format, mode, std::move(path), streamPcm)
                        : dictation.start(format, mode, std::move(path), streamPcm);
    co_return co_await starting;
  }

  FakeAudioCapture dictation;
  FakeMeetingCapture meetings;
};

// Each test gets a new graph over new fakes, its own folder and its own service double. Nothing is
// started here: a test scripts the service first and then calls start() on the coordinator.
class BusinessGraphTest : public ::testing::Test {
 protected:
  BusinessGraphTest() {
    // The folders have to exist before the graph is built and before a test copies a recording
    // into them, so the task is run to its end here.
    runTask(paths.ensureDirectories());
    // The session manager has been constructed over this store by now, as members come before the
    // constructor's body, but no test has started the coordinator yet. The credential and the two
    // permissions are therefore in place for whatever start() and the first recording ask.
    secureStore.values.insert(keychain_items::kDeviceCredential, QStringLiteral("dev-1"));
    permissions.current.microphone = PermissionStatus::authorized;
    permissions.current.inputInjection = PermissionStatus::authorized;
    // The values are matched by position, so their order must follow the struct. The environment
    // is empty, which keeps variables of the machine running the test out. The lookup answers the
    // key it is given, so a text made through it is its message key and does not depend on a
    // language.
    BusinessGraphInputs inputs{
        api,        capture,     clock,
        scheduler,  delivery,    QProcessEnvironment(),
        foreground, hotkeys,     [](const QString& key, const LocalizedArgs&) { return key; },
        false,      {},          overlay,
        paths,      permissions, sessions,
        settings,   system,      latency};
    graph = std::make_unique<BusinessGraph>(std::move(inputs));
  }

  // The coordinator is shut down, then disposed, and the sessions it was given are disposed after
  // it. All of this runs in the destructor's body, while every member still exists; the members
  // are destroyed after that in reverse order of declaration, the graph first.
  ~BusinessGraphTest() override {
    runTask(graph->coordinator().shutdown());
    runTask(graph->coordinator().dispose());
    sessions.dispose();
  }

  // The coordinator belongs to the graph, so the reference is good for as long as the fixture is.
  OrvaneCoordinator& coordinator() { return graph->coordinator(); }

  // Two seconds of the speech fixture between two presses of `toggle` (a recording's start
  // and stop); the microphone's session.
  std::shared_ptr<FakeAudioCaptureSession> speakBetween(
      const std::function<QCoro::Task<void>()>& toggle) {
    // The first press is run to its end, so lastSession() can already name the session it opened.
    runTask(toggle());
    std::shared_ptr<FakeAudioCaptureSession> mic = capture.dictation.lastSession();
    // Without a session there is no file to fill and nothing to stop, so the second press is left
    // out and the caller gets null to assert on.
    if (!mic)
      return nullptr;
    // The copy must be in place before the second press, because the stopped recording is read
    // from this path. QFile::copy does not overwrite, so it also fails if something already stands
    // there. EXPECT is used because gtest's ASSERT cannot return from a function that has a
    // result.
    EXPECT_TRUE(QFile::copy(zephSpeechWav(), mic->path()));
    // Copying a file takes no time on the fake microphone, so the recorded length is set by hand,
    // before the stop that reads it.
    mic->elapsedValue = 2s;
    runTask(toggle());
    return mic;
  }

  // The records as stored, as the next start would load them.
  QList<HistoryRecord> storedHistory() const {
    // Reading goes through the file and not through the graph's memory, so a test that waits on
    // this list waits until the record has really been written.
    return orvane::test::storedHistory(paths.appDataDir() + QStringLiteral("/history.json"));
  }

  // Paths are compared whole and the HTTP method is ignored. A GET of kJobs + "/j1/result"
  // therefore does not count towards kJobs, while a GET and a POST of one path would both count.
  int requestsTo(const QString& path) const {
    int count = 0;
    for (const RecordedRequest& request : service.requests())
      count += request.path == path ? 1 : 0;
    return count;
  }

  // The order of these members is part of the set-up, since C++ initialises them from top to
  // bottom: the clock needs the scheduler, the client needs the service's address, the sessions
  // need the client, the clock and the stores, and the capture needs the clock and a folder.
  // Moving one above something it uses would hand it an object that is not yet constructed.
  LoopbackService service;
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeAppPaths paths;
  MemorySettingsStore settings;
  FakeSystemInfo system;
  FakeSecureStore secureStore;
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  SessionManager sessions{api, clock, scheduler, secureStore, settings, system};
  ModeRoutedCapture capture{clock, paths.meetingUploadTempDir()};
  FakeTextDelivery delivery;
  FakeForegroundContext foreground;
  FakeHotkeyPort hotkeys;
  FakeOverlayPort overlay;
  FakePermissions permissions;
  VoiceInputLatencyDiagnostics latency;
  // Declared last, so that it is destroyed before all the objects its inputs name. It is a pointer
  // because it can be built only once the constructor has filled the stores and permissions.
  std::unique_ptr<BusinessGraph> graph;
};

TEST_F(BusinessGraphTest, ADictationAndAMeetingReachTheHistoryFile) {
  // Recognition is offered without streaming. The samples emitted below therefore lead to no
  // second way of recognising, and the test can expect exactly one request to kTranscriptions.
  service.respondJson("GET", kCapabilities, 200,
                      R"({"release":"r1","capabilities":[{"id":"voice_transcription",
                          "status":"available","constraints":{"hotwords":true,
                          "streaming":false}}]})");
  service.respondJson("POST", kTranscriptions, 200,
                      R"({"client_request_id": "c1", "transcript": "hello world", "usage":
                          {"provider": "p", "model": "m", "operation": "asr",
                          "billed_unit_type": "second", "billed_units": 2}})");
  service.respondJson("POST", kPolish, 200, R"({"polished_text": "Hello, world."})");
  // A meeting's audio is uploaded before its job is created, so these routes are needed ahead of
  // the answer for kJobs.
  answerProxiedUpload(service);
  // The job is reported as succeeded in the very answer that creates it, so the script needs no
  // answer for a job still in progress.
  service.respondJson("POST", kJobs, 201,
                      R"({"job_id": "j1", "client_request_id": "r", "provider": "p",
                          "operation": "transcribe", "created_at": "2025-03-01T10:00:00Z",
                          "state": "succeeded"})");
  // The path repeats the job_id of the answer above. With another id there, the result would be
  // asked for at a path that has no script.
  service.respondJson("GET", kJobs + QStringLiteral("/j1/result"), 200,
                      R"({"job_id": "j1", "transcript": "We met.", "segments": [
                          {"speaker_id": "0", "start_ms": 0, "end_ms": 1500,
                           "text": "We met."}]})");
  service.respondJson("POST", kMinutes, 200,
                      R"({"title": "Sync", "summary": "We met.", "todos": []})");
  // All routes are scripted by now, so a request sent during the start already finds its answer.
  runTask(coordinator().start());

  // A dictation: recorded, stopped, recognised from the uploaded file, polished, pasted.
  runTask(coordinator().recording().toggleSingleSpeakerRecording());
  const std::shared_ptr<FakeAudioCaptureSession> mic = capture.dictation.lastSession();
  // A fatal check, because the lines below go through the pointer.
  ASSERT_NE(mic, nullptr);
  const QByteArray pcm = zephSpeechPcm();
  // The speech arrives in pieces of 3200 bytes. mid() stops at the end of the data, so the last
  // piece may be shorter: 7000 bytes would arrive as 3200, 3200 and 600.
  for (qsizetype at = 0; at < pcm.size(); at += 3200)
    mic->emitPcm(pcm.mid(at, 3200));
  // The emitted samples do not fill the recording's file, so the same speech is put there as a
  // wave file before the stop that leads to the upload.
  ASSERT_TRUE(QFile::copy(zephSpeechWav(), mic->path()));
  mic->elapsedValue = 2s;
  runTask(coordinator().recording().toggleSingleSpeakerRecording());
  // Fake time does not pass by itself, so the test moves it on by 350 ms after the stop. The wait
  // that follows lets the requests over the loopback connection finish.
  scheduler.advance(350ms);
  runTask(waitUntil([&] { return !delivery.pasted.isEmpty(); }));
  // Comparing the whole list shows two things at once: the polished text was pasted and not the
  // raw "hello world", and it was pasted once.
  EXPECT_EQ(delivery.pasted, QStringList{QStringLiteral("Hello, world.")});

  // A meeting: six seconds recorded, then transcribed by the job and summarised.
  capture.meetings.micSamples = std::vector<int16_t>(6 * 16000, 1000);
  // The microphone was given 6 * 16000 = 96000 samples, six seconds at 16 kHz, and the clock moves
  // on by the same six seconds between the two presses. Both have to be changed together if the
  // length is to be.
  runTask(coordinator().recording().toggleMultiSpeakerRecording());
  clock.advance(6s);
  runTask(coordinator().recording().toggleMultiSpeakerRecording());
  // The wait is for the minutes, the last result of the meeting, so its transcript can be checked
  // afterwards without another wait. The size is tested first, which keeps first() off an empty
  // list while no record has been stored.
  runTask(waitUntil([&] {
    const QList<HistoryRecord> stored = storedHistory();
    return stored.size() == 2 &&
           stored.first().meetingMinutesStatus == MeetingMinutesStatus::completed;
  }));

  const QList<HistoryRecord> stored = storedHistory();
  // Fatal, as the checks below index both records. The newest record comes first, so the meeting
  // is at 0 and the earlier dictation at 1.
  ASSERT_EQ(stored.size(), 2);
  EXPECT_EQ(stored[0].mode, RecordingMode::multiSpeaker);
  EXPECT_EQ(stored[0].rawTranscript, QStringLiteral("We met."));
  EXPECT_EQ(stored[0].meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
  EXPECT_EQ(stored[1].mode, RecordingMode::singleSpeaker);
  EXPECT_EQ(stored[1].rawTranscript, QStringLiteral("hello world"));
  EXPECT_EQ(stored[1].optimizedText, QStringLiteral("Hello, world."));
  // The record points at the file the fake microphone was told to write, so the history and the
  // audio on disk belong together.
  EXPECT_EQ(stored[1].audioFilePath, mic->path());
  // One recognition request for the dictation and one job for the meeting: neither recording was
  // also sent down the other's route, and neither was sent twice.
  EXPECT_EQ(requestsTo(kTranscriptions), 1);
  EXPECT_EQ(requestsTo(kJobs), 1);
}

// The "hotwords" field of a recognition upload, as the service reads it.
QStringList hotwordsOf(const RecordedRequest& upload) {
  // In a multipart body a part's headers end with an empty line, and its value follows. The
  // pattern holds the end of the header and that empty line, so it matches when name is the last
  // thing in the part's headers.
  const QByteArray field = "name=\"hotwords\"\r\n\r\n";
  const qsizetype start = upload.body.indexOf(field);
  // A missing field answers a marker word instead of an empty list. The failure message then tells
  // an upload without the field from one that sent an empty list.
  if (start < 0)
    return {QStringLiteral("<no hotwords field>")};
  const qsizetype from = start + field.size();
  // The value runs up to the next line break, which works because the JSON array stands on one
  // line. From name="hotwords", an empty line and then ["a","b"] the words a and b are read.
  const QByteArray value = upload.body.mid(from, upload.body.indexOf("\r\n", from) - from);
  QStringList words;
  // The parser throws on text that is not JSON, so a malformed field fails the test instead of
  // passing for an empty list.
  for (const auto& word : nlohmann::json::parse(value.toStdString()))
    words << QString::fromStdString(word.get<std::string>());
  return words;
}

// The retry of a failed dictation, asked for until the coordinator takes it: the failed run
// ends some passes of the event loop after its record is kept (its last steps run on worker
// threads), and a retry is refused while a run is under way. The real-time guard only turns a
// run that never ends into a failure.
QCoro::Task<bool> retryOnceTheRunEnded(OrvaneCoordinator& coordinator, QString id) {
  constexpr qint64 kGuardMs = 10'000;
  // Measured in real time, since the test's own clock stands still while this loop runs.
  QElapsedTimer guard;
  guard.start();
  while (!guard.hasExpired(kGuardMs)) {
    // False means that the coordinator refused, so asking again is harmless. The id is a parameter
    // by value, so the coroutine keeps its own copy across every suspension.
    if (co_await coordinator.records().retryDictationTranscription(id))
      co_return true;
    // Giving the event loop a turn is what lets the failed run finish. Asking again straight away
    // would keep this thread busy, and the refusal would last until the guard ran out.
    co_await yieldToEventLoop();
  }
  co_return false;
}

TEST_F(BusinessGraphTest, ADictationARetryAndACaptureSendTheTenNewestTermsCut) {
  service.respondJson("GET", kCapabilities, 200,
                      R"({"release":"r1","capabilities":[{"id":"voice_transcription",
                          "status":"available","constraints":{"hotwords":true,
                          "streaming":false}}]})");
  // The first upload is answered with an error. The same route is scripted again further down,
  // before the retry, so one test sees both outcomes.
  service.respondJson("POST", kTranscriptions, 500, R"({"error": {"code": "internal_error"}})");
  service.respondJson("POST", kPolish, 200, R"({"polished_text": "Hello, world."})");
  runTask(coordinator().start());
  // Thirteen terms, one a second, the oldest first; the twelfth has 48 characters.
  const QString longTerm = QStringLiteral("Interdisciplinary Computational Linguistics Labs");
  // The fixture term has to be longer than the limit of 30, or cutting it would change nothing and
  // the test would prove less than it says.
  ASSERT_EQ(longTerm.size(), 48);
  QStringList added;
  // The clock moves after each term, so no two share a time and "newest" has one meaning.
  for (int i = 1; i <= 13; ++i) {
    added << (i == 12 ? longTerm : QStringLiteral("term%1").arg(i));
    runTask(coordinator().records().addVocabulary(added.last()));
    clock.advance(1s);
  }
  QStringList newestTen;
  // The index runs from 12 down to 3, which makes ten terms: term13, the long one, term11 and so
  // on to term4. The first three added drop out. left(30) turns the long term into
  // "Interdisciplinary Computationa" and leaves the short ones as they are.
  for (qsizetype i = added.size() - 1; i >= 3; --i)
    newestTen << added[i].left(30);
  // Asks the service anew on each call, so the waits below see uploads that arrive later. It
  // answers the requests themselves, unlike the fixture's requestsTo(), which counts them.
  const auto uploads = [&] { return service.requestsTo(kTranscriptions); };

  // A dictation whose recognition fails is kept ...
  const auto mic =
      speakBetween([&] { return coordinator().recording().toggleSingleSpeakerRecording(); });
  ASSERT_NE(mic, nullptr);
  scheduler.advance(350ms);
  // A dictation keeps the state of its recognition in meetingTranscriptionStatus too, despite the
  // field's name. Waiting for the stored failure also makes sure that there is a record for the
  // retry to name.
  runTask(waitUntil([&] {
    const QList<HistoryRecord> stored = storedHistory();
    return stored.size() == 1 &&
           stored[0].meetingTranscriptionStatus == MeetingTranscriptionStatus::failed;
  }));
  // One upload so far: the error was not answered by sending the audio again, so the second one
  // counted below comes from the retry.
  ASSERT_EQ(uploads().size(), 1);

  // ... and transcribed again from the history.
  service.respondJson("POST", kTranscriptions, 200,
                      R"({"client_request_id": "c1", "transcript": "hello world", "usage":
                          {"provider": "p", "model": "m", "operation": "asr",
                          "billed_unit_type": "second", "billed_units": 2}})");
  // Index 0 is good here because the wait above ended with exactly one record in the file.
  ASSERT_TRUE(runTask(retryOnceTheRunEnded(coordinator(), storedHistory()[0].id)));
  // The retry writes its result into the same record, so the wait watches entry 0 change from
  // failed to completed.
  runTask(waitUntil([&] {
    return storedHistory()[0].meetingTranscriptionStatus == MeetingTranscriptionStatus::completed;
  }));
  ASSERT_EQ(uploads().size(), 2);

  // A quick capture, once the failed dictation's overlay went by itself.
  scheduler.advance(OverlayController::kAutoHideDelay);
  // The next press has to start a recording and not meet a run still under way. Idle and failed
  // are both states of rest, so either will do.
  runTask(waitUntil([&] {
    const RecorderState& recorder = coordinator().state()->recorderState;
    return std::holds_alternative<RecorderIdle>(recorder) ||
           std::holds_alternative<RecorderFailed>(recorder);
  }));
  const auto note = speakBetween([&] { return coordinator().recording().toggleQuickCapture(); });
  // If the press had opened no microphone, lastSession() would still answer the dictation's
  // session. A different pointer shows that the capture recorded on its own.
  ASSERT_NE(note, mic);
  runTask(waitUntil([&] { return uploads().size() == 3; }));

  // All three uploads, from the dictation, the retry and the capture, must carry the same ten
  // terms. QStringList compares in order, so newest first is checked as well.
  for (const RecordedRequest& upload : uploads())
    EXPECT_EQ(hotwordsOf(upload), newestTen);
}

TEST_F(BusinessGraphTest, APolishLevelChangeReachesTheFirstOptimiserOnly) {
  service.respondJson("POST", kPolish, 200, R"({"polished_text": "Polished."})");
  runTask(coordinator().start());
  // Set after the start, so the test covers a change that reaches optimisers which already exist.
  coordinator().preferences().setVoiceInputPolishLevel(VoiceInputPolishLevel::off);

  // Both texts start out equal. An envelope that comes back untouched still says "raw words", and
  // one that went through the service says "Polished.".
  SpeechTextEnvelope envelope;
  envelope.rawTranscript = QStringLiteral("raw words");
  envelope.optimizedText = QStringLiteral("raw words");
  // The level is off for the dictation's final text: nothing is sent.
  const SpeechTextEnvelope final = runTask(graph->finalOptimizer().optimize(envelope));
  EXPECT_EQ(final.optimizedText, QStringLiteral("raw words"));
  // The text alone would also match if the service had been asked and its answer dropped, so the
  // count is checked too.
  EXPECT_EQ(requestsTo(kPolish), 0);
  // The live-polish client keeps its own level and still polishes.
  const SpeechTextEnvelope live = runTask(graph->streamingOptimizer().optimize(envelope));
  EXPECT_EQ(live.optimizedText, QStringLiteral("Polished."));
  // The count covers the whole test, so this one request is the streaming optimiser's, and the
  // first optimiser has still sent none.
  EXPECT_EQ(requestsTo(kPolish), 1);
}

TEST_F(BusinessGraphTest, TheTypedControllersAreTheCoordinators) {
  runTask(coordinator().start());
  // The entry controller the screens edit is the one the coordinator counts.
  EntryItem entry = EntryItem::make(QStringLiteral("e-1"), QStringLiteral("buy milk"),
                                    QStringLiteral("manual"), clock.now());
  // A default task part is enough to turn the entry into a task, and the count below includes it
  // as an open one.
  entry.task = EntryTask{};
  runTask(graph->entries().create(entry));
  // The coordinator's count follows the entry some passes of the event loop later, so it is waited
  // for and not read at once.
  runTask(waitUntil([&] { return coordinator().state()->openTaskCount == 1; }));
  EXPECT_EQ(
      graph->scenes()
          .voiceInputStyleDisplayName([](const QString& key, const LocalizedArgs&) { return key; })
          .isEmpty(),
      false);
  // Nothing was captured or asked, so both controllers must answer as at rest. The calls also show
  // that the graph hands out usable objects.
  EXPECT_FALSE(graph->quickCapture().isPresenting());
  EXPECT_TRUE(graph->answers().answers().isEmpty());
}

}  // namespace
}  // namespace orvane::test
