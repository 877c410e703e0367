// The small parts of the composition root: the late fallback sink, the ordered disposal, the
// degraded folders, the upgrade gate and the account gateway.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QFileInfo>
#include "tests/support/recording_fallback_sink.h"
#include "tests/support/ui/signal_count.h"

#include "core/src/api/api_client.h"
#include "core/src/auth/session_manager.h"
#include "core/src/diagnostics/voice_input_latency_diagnostics.h"
#include "core/src/settings/memory_settings_store.h"
#include "speech/src/native_zeph_speech_recognizer.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_secure_store.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/wait_until.h"
#include "tests/support/zeph_fixtures.h"
#include "ui/runtime/degraded_app_paths.h"
#include "ui/runtime/disposal_steps.h"
#include "ui/runtime/late_fallback_sink.h"
#include "ui/runtime/recognizer_setup.h"
#include "ui/runtime/session_manager_gateway.h"
#include "ui/runtime/upgrade_gate_reader.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Checks the small runtime parts one at a time, each over fakes or a loopback service. Tasks are
// driven to their end with runTask, and results are read from captured log lines, recorded
// requests or the recording sink. Time in the upgrade gate tests belongs to a fake scheduler, so
// the timeout is reached by advancing it and not by waiting. The last test is the exception to the
// fakes: it runs the recogniser over a real worker program and a test model.
const QString kCapabilities = QStringLiteral("/api/client/v1/capabilities");

// Each call builds an equal event, with a fixed timestamp, so tests can compare a recorded event
// with a fresh one.
MeetingTranscriptionFallbackEvent fallback() {
  MeetingTranscriptionFallbackEvent event;
  event.requestId = QStringLiteral("req-1");
  event.httpStatus = 503;
  event.fallbackReason = QStringLiteral("streaming_unavailable");
  event.audioContentType = QStringLiteral("audio/flac");
  event.timestamp = FakeClock::kDefaultStart;
  return event;
}

TEST(LateFallbackSinkTest, BeforeBindingAFallbackIsOnlyLogged) {
  LateFallbackSink sink;
  RecordingFallbackSink target;
  CapturedLog log;
  runTask(sink.record(fallback()));
  // The unbound sink neither throws nor drops the event silently: the warning carries the event's
  // own summary line.
  EXPECT_EQ(log.lines(),
            QStringList{QStringLiteral("[WARNING] orvane.app.runtime: meeting fallback event "
                                       "before the sink was bound: ") +
                        fallback().summaryLine()});

  sink.bind(target);
  runTask(sink.record(fallback()));
  EXPECT_EQ(target.events, QList<MeetingTranscriptionFallbackEvent>{fallback()});
  // Still the one line from before binding: a bound sink passes the event on without logging it.
  EXPECT_EQ(log.lines().size(), 1);

  sink.unbind();
  runTask(sink.record(fallback()));
  // The count stays at one, so the event recorded after unbind did not reach the old target.
  EXPECT_EQ(target.events.size(), 1);
}

TEST(DisposalStepsTest, EveryStepRunsInOrderAndTheFirstFailureComesLast) {
  QStringList ran;
  // The name is noted before the throw, so a failing step still counts as run. The inner captures
  // take name and fails by value because the step runs after this lambda has returned.
  const auto step = [&ran](const char* name, bool fails) {
    return DisposalStep{QString::fromLatin1(name), [&ran, name, fails] {
                          return runNow([&ran, name, fails] {
                            ran << QString::fromLatin1(name);
                            if (fails)
                              throw std::runtime_error(name);
                          });
                        }};
  };
  CapturedLog log(LogLevel::fine);
  // Without this flag a disposal that swallowed the failure would skip the catch block and pass.
  bool threw = false;
  try {
    // Steps one and three fail. All four must still run, both failures are logged, and only the
    // first one is thrown once the list is done.
    runTask(runDisposalSteps({step("coordinator shutdown", true), step("coordinator", false),
                              step("settings", true), step("platform channel", false)},
                             Logger(QStringLiteral("orvane.app.runtime"))));
  } catch (const std::runtime_error& error) {
    threw = true;
    EXPECT_STREQ(error.what(), "coordinator shutdown");
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(ran,
            (QStringList{"coordinator shutdown", "coordinator", "settings", "platform channel"}));
  EXPECT_TRUE(log.lines().contains(
      "[SEVERE] orvane.app.runtime: coordinator shutdown failed\n  error: coordinator shutdown"));
  EXPECT_TRUE(
      log.lines().contains("[SEVERE] orvane.app.runtime: settings failed\n  error: settings"));
}

TEST(DegradedAppPathsTest, APrivateThrowawayLayoutThatOutlivesItsObject) {
  QString root;
  {
    // The inner scope destroys the object before the last check, which proves that its folders
    // stay on disk.
    DegradedAppPaths paths;
    root = paths.appDataDir();
    runTask(paths.ensureDirectories());
    EXPECT_TRUE(QFileInfo(root).fileName().startsWith(QStringLiteral("orvane-degraded-")));
    // Taking the absolute path of the temporary folder puts both sides in the same form, for
    // example without a trailing slash.
    EXPECT_EQ(QFileInfo(root).path(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(paths.recordingsDir(), root + QStringLiteral("/recordings"));
    EXPECT_EQ(paths.collectionTempDir(), root + QStringLiteral("/collection"));
    EXPECT_EQ(paths.meetingUploadTempDir(), root + QStringLiteral("/meeting-upload"));
    for (const QString& folder :
         {root, paths.recordingsDir(), paths.collectionTempDir(), paths.meetingUploadTempDir()}) {
      struct stat info {};
      ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &info), 0) << folder.toStdString();
      // The mask drops the file type bits from the mode; 0700 leaves read, write and search to the
      // owner alone.
      EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
  }
  EXPECT_TRUE(QFileInfo::exists(root));
  // Nothing else removes the folder, as the destructor leaves it in place.
  QDir(root).removeRecursively();
}

// The order of the members matters: the client's initialiser reads the service's base address and
// takes the scheduler, so both must be built before it.
class UpgradeGateTest : public ::testing::Test {
 protected:
  LoopbackService service;
  FakeScheduler scheduler;
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
};

TEST_F(UpgradeGateTest, OffAsksNothing) {
  const UpgradeGateDecision decision = runTask(
      UpgradeGateReader::read(api, QStringLiteral("3.1.0"), UpgradeGatePolicy{false}, scheduler));
  EXPECT_EQ(decision, UpgradeGateDecision::disabled());
  // The switched-off policy is decided before any network use: no request reaches the service.
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(UpgradeGateTest, OnAsksThePublicCapabilitiesAndLogsTheDecision) {
  // The client is 3.1.0. It is not below the minimum 3.0.0, so no upgrade is forced, but it is
  // below the latest 3.2.0, so a newer version is reported.
  service.respondJson("GET", kCapabilities, 200,
                      R"({"release": "r1", "capabilities": [], "latest_version": "3.2.0",
                          "min_supported_version": "3.0.0"})");
  CapturedLog log(LogLevel::info);
  const UpgradeGateDecision decision = runTask(
      UpgradeGateReader::read(api, QStringLiteral("3.1.0"), UpgradeGatePolicy{true}, scheduler));
  EXPECT_FALSE(decision.mustUpgrade);
  EXPECT_TRUE(decision.hasNewerVersion);
  ASSERT_EQ(service.requests().size(), 1);
  // The question is asked without credentials, so it works before anyone has signed in.
  EXPECT_FALSE(service.requests().first().hasHeader("authorization"));
  EXPECT_TRUE(log.lines().contains(
      "[INFO] orvane.app.runtime: client upgrade gate: current=3.1.0 min=3.0.0 latest=3.2.0 "
      "mustUpgrade=false hasNewer=true"));
}

TEST_F(UpgradeGateTest, AServiceThatDoesNotAnswerIsGivenUpAfterFiveSeconds) {
  // The request is taken but left without an answer, so only the timeout can end the reading.
  service.hold("GET", kCapabilities);
  CapturedLog log(LogLevel::info);
  auto reading =
      UpgradeGateReader::read(api, QStringLiteral("3.1.0"), UpgradeGatePolicy{true}, scheduler);
  // The request travels over a real loopback connection, so the test waits for it to arrive before
  // it moves the fake clock.
  runTask(waitUntil([&] { return service.requests().size() == 1; }));
  // One millisecond short of the limit nothing may have been decided; the next step lands on
  // exactly 5000 ms.
  scheduler.advance(4999ms);
  EXPECT_TRUE(log.lines().isEmpty());
  scheduler.advance(1ms);
  // A timeout gives the same decision as a gate that is off, so an unreachable service does not
  // lock anyone out.
  EXPECT_EQ(runTask(std::move(reading)), UpgradeGateDecision::disabled());
  EXPECT_EQ(log.lines(),
            QStringList{"[INFO] orvane.app.runtime: client upgrade gate unavailable (ignored): "
                        "TimeoutException: timed out after 5000 ms"});
}

TEST(SessionManagerGatewayTest, FollowsTheSessionAndMasksThePhoneNumber) {
  LoopbackService service;
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  FakeSecureStore secrets;
  MemorySettingsStore settings;
  FakeSystemInfo system;
  SessionManager sessions{api, clock, scheduler, secrets, settings, system};
  SessionManagerGateway gateway(sessions);
  // Connected before the login starts, so that the change the login causes is counted.
  SignalCount changed(&gateway, &CoordinatorSession::changed);
  EXPECT_EQ(gateway.accountStateLabel(), QStringLiteral("signed-out"));
  EXPECT_FALSE(gateway.isSignedIn());

  service.respondJson("POST", QStringLiteral("/api/client/v1/auth/challenges"), 200,
                      R"({"challenge_id": "ch-1", "expires_in_ms": 300000,
                          "resend_after_ms": 60000})");
  runTask(sessions.startLogin(QStringLiteral("+8613800000042"), QString()));
  // At least one, since the number of signals a login sends is not part of what is promised here.
  EXPECT_GE(changed.count(), 1);
  // Of the thirteen digits the first eleven become stars and the last two stay, which leaves the
  // plus sign, the stars and 42.
  EXPECT_EQ(gateway.accountStateLabel(), QStringLiteral("pending-challenge(+***********42)"));
  sessions.dispose();
}

TEST(RecognizerSetupTest, RunTimingsReachTheDictationDiagnosticsInSeconds) {
  // The recogniser as the runtime builds it, over the real worker and the synthetic model.
  QProcessEnvironment environment;
  // The environment holds this one variable, so nothing from the machine running the test can
  // redirect the recogniser.
  environment.insert(QStringLiteral("LUMETH_ZEPH_MODEL_DIR"), zephTestModelDir());
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  VoiceInputLatencyDiagnostics latency;
  std::unique_ptr<NativeZephSpeechRecognizer> recognizer = buildRecognizer(
      RecognizerSetup{environment, QString(), scheduler, clock, latency, zephWorkerProgram()});
  // Asserted, not merely expected, because the next line dereferences the pointer.
  ASSERT_NE(recognizer, nullptr);
  EXPECT_FALSE(runTask(recognizer->transcribeFile(zephSpeechWav(), {}, {})).text.isEmpty());
  // The breakdown is read only after a transcription has finished, since that run is what fills
  // it.
  EXPECT_TRUE(latency.consumeASRBreakdown().has_value());
  runTask(recognizer->dispose());
}

}  // namespace
}  // namespace orvane::test
