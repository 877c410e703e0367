/*
 * Tests the diagnostics operations through a complete coordinator: the report they gather, the
 * summary they copy, the bundle they export and the events they send. Most report tests change one
 * source, such as a setting, a fake or the host's state, and then ask for a new report to see the
 * change. The export tests follow the bundle from the files on disk to the reveal hook, the toast
 * and the failure display. The last two tests send events in through the hook and the sink that
 * the coordinator provides.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/src/history/history_record.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened records a failure and gives empty bytes, so the caller's comparison
// fails as well instead of the test stopping here.
QByteArray readAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

class DiagnosticsOperationsTest : public CoordinatorFixture {
 protected:
  void SetUp() override { build(); }

  // Fetched from the coordinator on each call and not kept in a member, because the failed export
  // test destroys the coordinator and builds another.
  DiagnosticsOperations& ops() { return coordinator->diagnostics(); }
  // Each call gathers a new report, so a test sees changes made since the previous one.
  DiagnosticsReportData report() { return ops().diagnosticsReportData(); }
  // A toast whose title has no key adds an empty string, so it still counts and an unexpected
  // toast cannot go unnoticed.
  QStringList toastTitles() const {
    QStringList titles;
    for (const ToastItem& toast : state().toasts)
      titles << toast.title.messageKey.value_or(QString());
    return titles;
  }
};

// The sources are filled first, then the expected report is written out by hand and compared as a
// whole, so a value taken from the wrong source shows up.
TEST_F(DiagnosticsOperationsTest, ReportGathersEveryValueFromItsSource) {
  systemInfo.buildValue.appVersion = QStringLiteral("3.1.0");
  systemInfo.buildValue.buildNumber = QStringLiteral("42");
  fakes.shortcuts->runtimeStateValue = HotkeyRuntimeState::partial;
  fakes.permissions->current.microphone = PermissionStatus::authorized;
  fakes.facts.hasVoiceTranscriptionService = true;
  fakes.facts.textOptimizerName = QStringLiteral("ServerTextOptimizationClient");
  fakes.facts.meetingMaxDuration = 180min;
  settings.setString(settings_registry::voiceInputAsrProvider.name,
                     QStringLiteral("localZEPHNative"));
  settings.setString(settings_registry::voiceInputProcessingMode.name, QStringLiteral("standard"));
  // Only the second record has an error. The report must pass over the dictation to find it, while
  // the history count includes both.
  HistoryRecord dictation;
  HistoryRecord meeting;
  meeting.meetingMinutesStatus = MeetingMinutesStatus::failed;
  meeting.meetingMinutesError = QStringLiteral("quota exceeded");
  fakes.history->recordsValue = SharedList<HistoryRecord>::of({dictation, meeting});
  VoiceInputRunDiagnostics run;
  run.createdAt = clock.now();
  run.rawTextLength = 7;
  runTask(fakes.voiceRuns.append(run));
  host().recordVoiceInputLatencyReport(QStringLiteral("Lumeth VoiceInputLatency: total=1ms"));
  host().setElapsed(75s);
  coordinator->records().setMeetingStreamingTranscriptionEnabled(true);

  DiagnosticsReportData expected;
  expected.build = BuildInfo::of(QStringLiteral("3.1.0"), QStringLiteral("42"));
  // Built with the same label function and the current state, so this checks where the value comes
  // from and not its wording.
  expected.recorderState = diagnosticLabel(state().recorderState);
  expected.recordingElapsed = 75s;
  expected.shortcutMonitorState = QStringLiteral("partial");
  expected.voiceInputShortcut = QStringLiteral("off");
  expected.meetingShortcut = QStringLiteral("off");
  expected.permissions = fakes.permissions->current;
  expected.speechClient = QStringLiteral("ApiVoiceTranscriptionService");
  expected.providerLabel = QStringLiteral("uiLocalNative");
  expected.modelLabel = QStringLiteral("sherpa-onnx-native");
  expected.processingMode = QStringLiteral("standard");
  // No address was stored in this test, so this is the default.
  expected.localRecognitionUrl = QStringLiteral("ws://127.0.0.1:6666/ws");
  expected.textOptimizer = QStringLiteral("ServerTextOptimizationClient");
  expected.accountState = QStringLiteral("signed-out");
  expected.meetingDelivery = QStringLiteral("streaming");
  expected.firstMeetingMinutesError = QStringLiteral("quota exceeded");
  expected.meetingMaxDuration = 180min;
  expected.lastLatencyReport = QStringLiteral("Lumeth VoiceInputLatency: total=1ms");
  // The expected line is made from the run as the store gives it back, so it includes whatever
  // saving and loading did to the values.
  expected.recentVoiceInputRuns = QStringList{fakes.voiceRuns.load().front().summaryLine()};
  expected.historyCount = 2;
  EXPECT_EQ(report(), expected);
}

// Each row drops the service that won the row before, which fixes the order of preference:
// on-device recognizer, voice service, meeting service, none.
TEST_F(DiagnosticsOperationsTest, SpeechClientIsTheFirstServiceThatExists) {
  struct Case {
    bool onDevice, voice, meeting;
    const char* name;
  };
  const Case cases[] = {
      {true, true, true, "NativeZephSpeechRecognizer"},
      {false, true, true, "ApiVoiceTranscriptionService"},
      {false, false, true, "ApiMeetingTranscriptionService"},
      {false, false, false, "none"},
  };
  for (const Case& c : cases) {
    fakes.facts.hasOnDeviceRecognizer = c.onDevice;
    fakes.facts.hasVoiceTranscriptionService = c.voice;
    fakes.facts.hasMeetingTranscriptionService = c.meeting;
    EXPECT_EQ(report().speechClient, QString::fromLatin1(c.name)) << c.name;
  }
}

TEST_F(DiagnosticsOperationsTest, ShortcutMonitorStateReadsAsTheSummaryNamesIt) {
  // A missing state and notNeeded share one label, while the two disabled states keep different
  // ones so that a reader can tell them apart.
  const std::pair<std::optional<HotkeyRuntimeState>, const char*> cases[] = {
      {std::nullopt, "not-needed (no bindings)"},  // before the first registration
      {HotkeyRuntimeState::running, "running"},
      {HotkeyRuntimeState::blocked, "blocked"},
      {HotkeyRuntimeState::notNeeded, "not-needed (no bindings)"},
      {HotkeyRuntimeState::disabledKillSwitch, "disabled (kill switch)"},
      {HotkeyRuntimeState::disabledThisLaunch, "disabled (this launch)"},
  };
  for (const auto& [runtime, label] : cases) {
    fakes.shortcuts->runtimeStateValue = runtime;
    EXPECT_EQ(report().shortcutMonitorState, QString::fromLatin1(label)) << label;
  }
}

TEST_F(DiagnosticsOperationsTest, ProviderModelAndAddressFollowTheSettings) {
  struct Case {
    std::optional<QString> provider;
    const char* label;
    const char* model;
  };
  // A missing setting, server and an unknown value all give the cloud pair, and both local
  // spellings give the native pair. An unreadable setting must not break the report.
  const Case cases[] = {
      {std::nullopt, "uiOrvaneCloud", "lumeth-gateway"},
      {QStringLiteral("server"), "uiOrvaneCloud", "lumeth-gateway"},
      {QStringLiteral("localZEPHNative"), "uiLocalNative", "sherpa-onnx-native"},
      {QStringLiteral("localZEPH"), "uiLocalNative", "sherpa-onnx-native"},
      {QStringLiteral("bogus"), "uiOrvaneCloud", "lumeth-gateway"},
  };
  for (const Case& c : cases) {
    settings.setString(settings_registry::voiceInputAsrProvider.name, c.provider);
    const DiagnosticsReportData data = report();
    EXPECT_EQ(data.providerLabel, QString::fromLatin1(c.label)) << c.label;
    EXPECT_EQ(data.modelLabel, QString::fromLatin1(c.model)) << c.model;
  }
  // The loop stored only providers, so the processing mode is still unset and shows its default.
  EXPECT_EQ(report().processingMode, QStringLiteral("livePolish"));  // nothing stored
  // The provider left by the loop is still the unknown one, which is labelled as cloud. The local
  // address is reported all the same, whatever provider is chosen.
  settings.setString(settings_registry::voiceInputLocalZephUrl.name,
                     QStringLiteral("ws://127.0.0.1:7000/asr"));
  EXPECT_EQ(report().localRecognitionUrl, QStringLiteral("ws://127.0.0.1:7000/asr"));
}

TEST_F(DiagnosticsOperationsTest, LastErrorIsTheKeyOrLiteralOfTheLastMessage) {
  EXPECT_EQ(report().lastErrorText, std::nullopt);
  host().setErrorMessage(LocalizedMessage::literal(QStringLiteral("disk full")));
  EXPECT_EQ(report().lastErrorText, QStringLiteral("disk full"));
  host().setErrorMessage(std::nullopt);
  EXPECT_EQ(report().lastErrorText, std::nullopt);
  host().setErrorMessage(LocalizedMessage::keyed(QStringLiteral("uiMicrophonePermissionNeeded")));
  EXPECT_EQ(report().lastErrorText, QStringLiteral("uiMicrophonePermissionNeeded"));
  // A message without text is reported as an empty string and not as nullopt, so an error with
  // nothing to say still differs from no error.
  host().setErrorMessage(LocalizedMessage::literal(std::nullopt));
  EXPECT_EQ(report().lastErrorText, QString());
}

TEST_F(DiagnosticsOperationsTest, CopyPutsTheSummaryOnTheClipboard) {
  runTask(ops().copyDiagnostics());
  ASSERT_EQ(textDelivery.copied.size(), 1);
  // The summary is built again for the comparison. The two match because nothing the report reads
  // changes in between.
  EXPECT_EQ(textDelivery.copied.front(), ops().diagnosticsSummary());
  EXPECT_TRUE(textDelivery.copied.front().startsWith(QStringLiteral("Orvane Diagnostics\n")));
}

TEST_F(DiagnosticsOperationsTest, ExportWritesRevealsAndNamesTheBundle) {
  // Picked so that the text searched for in app-info.json is one this test has set itself.
  fakes.shortcuts->runtimeStateValue = HotkeyRuntimeState::disabledKillSwitch;
  QStringList revealed;
  // The path is taken by value because the hook is a coroutine, whose frame then owns its own
  // copy.
  coordinator->setOnRevealFile([&revealed](QString path) -> QCoro::Task<void> {
    revealed << path;
    co_return;
  });
  const std::optional<DiagnosticsBundle> bundle = runTask(ops().exportDiagnosticsBundle());
  ASSERT_TRUE(bundle);
  // A list comparison, so the hook must have run exactly once and with the path that the caller
  // receives.
  EXPECT_EQ(revealed, QStringList{bundle->path});
  EXPECT_EQ(QFileInfo(bundle->path).dir().path(), QDir(temporary.path()).path());
  const QDir folder(bundle->path);
  EXPECT_EQ(QString::fromUtf8(readAll(folder.filePath(QStringLiteral("diagnostics.txt")))),
            ops().diagnosticsSummary());
  EXPECT_TRUE(readAll(folder.filePath(QStringLiteral("app-info.json")))
                  .contains("\"shortcut_monitor_state\" : \"disabled (kill switch)\""));

  ASSERT_EQ(toastTitles(), QStringList{QStringLiteral("uiDiagnosticsExported")});
  // The toast names only the bundle folder and not its full path.
  EXPECT_EQ(state().toasts.front().message.literalText, QFileInfo(bundle->path).fileName());
  // The toast lasts five seconds to the millisecond: still there at 4999 ms and gone at 4999 + 1 =
  // 5000 ms.
  scheduler.advance(4999ms);
  EXPECT_EQ(state().toasts.size(), 1);
  scheduler.advance(1ms);
  EXPECT_TRUE(state().toasts.isEmpty());
  EXPECT_EQ(state().errorMessage, std::nullopt);
}

TEST_F(DiagnosticsOperationsTest, ExportWithoutARevealHookStillNamesTheBundle) {
  const std::optional<DiagnosticsBundle> bundle = runTask(ops().exportDiagnosticsBundle());
  ASSERT_TRUE(bundle);
  // With no hook set, revealing is simply left out and the export still succeeds with its toast.
  ASSERT_EQ(toastTitles(), QStringList{QStringLiteral("uiDiagnosticsExported")});
  EXPECT_EQ(state().toasts.front().message.literalText, QFileInfo(bundle->path).fileName());
}

TEST_F(DiagnosticsOperationsTest, FailedExportShowsTheFailureAndNoToast) {
  // A file stands where the temporary folder should be: no bundle folder can be made there.
  temporaryDir = QDir(temporary.path()).filePath(QStringLiteral("not-a-folder"));
  QFile file(temporaryDir);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // SetUp already built a coordinator with the usable folder, so the changed path takes effect
  // only in a new one. The old one is destroyed first because both use the same fakes.
  coordinator.reset();
  build();

  EXPECT_EQ(runTask(ops().exportDiagnosticsBundle()), std::nullopt);
  ASSERT_TRUE(state().errorMessage);
  // The failure appears in two forms. The error message carries the literal text of the cause,
  // which the report repeats, and the overlay shows a general keyed message.
  EXPECT_FALSE(state().errorMessage->isKeyed());
  EXPECT_FALSE(state().errorMessage->literalText.value_or(QString()).isEmpty());
  EXPECT_EQ(report().lastErrorText, state().errorMessage->literalText);
  EXPECT_EQ(state().overlayState, OverlayState(OverlayFailed{LocalizedMessage::keyed(
                                      QStringLiteral("uiDiagnosticsExportFailed"))}));
  EXPECT_TRUE(state().toasts.isEmpty());
}

TEST_F(DiagnosticsOperationsTest, EventsReachTheServiceOnlyWithConsent) {
  // The capture has to be in place before the event below writes its warning. All lines are
  // compared at the end, so the refused submission must not log either.
  const CapturedLog log;
  ops().submitServerDiagnostics(QStringLiteral("provider_request_count"), {}, 2s, std::nullopt);
  EXPECT_TRUE(session->submitted.isEmpty());

  // Both flags are needed before anything goes out.
  session->consentsLoaded = true;
  session->diagnosticsGranted = true;
  // The upload queue reports through the hook the coordinator gave it.
  fakes.uploads->hooks.reportAudioGivenUp(
      ContentAudioGivenUp{QStringLiteral("R1"), 3, QStringLiteral("too_large")});
  using S = FakeCoordinatorSession::Submitted;
  // The three attempts travel as the retried metric, and no duration is sent. The record id and
  // the too_large reason stay in the local log line and are not part of the submitted event.
  const QList<S> expected{S{std::nullopt, QStringLiteral("provider_latency"),
                            DiagnosticMetrics{{QStringLiteral("retried"), 3}},
                            QStringLiteral("content_audio_given_up")}};
  EXPECT_EQ(session->submitted, expected);
  EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                             "[WARNING] orvane.orchestration: Lumeth ContentUploadAudioGivenUp "
                             "record=R1, reason=too_large, attempts=3")});
}

TEST_F(DiagnosticsOperationsTest, MeetingFallbacksAreKeptAndAnnounced) {
  MeetingTranscriptionFallbackEvent event;
  event.fallbackReason = QStringLiteral("stream_closed");
  event.notifiedUser = true;
  // One event given to the coordinator's sink has to show up in three places: the store, the
  // toasts and the next report.
  runTask(coordinator->meetingFallbackSink().record(event));
  EXPECT_EQ(fakes.meetingFallbacks.load().size(), 1);
  EXPECT_EQ(toastTitles(), QStringList{QStringLiteral("uiLiveTranscriptUnavailable")});
  EXPECT_EQ(report().recentMeetingFallbacks.size(), 1);
}

}  // namespace
}  // namespace orvane::test
