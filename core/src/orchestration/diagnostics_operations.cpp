/*
 * Collects the coordinator's scattered state into one report, hands it on as clipboard text or as
 * an exported bundle, and passes diagnostic events to the controller. Summary, copy and export all
 * start from diagnosticsReportData. Collecting is synchronous; copy and export then suspend, and
 * export watches the context's alive token so that it leaves context and host alone once that has
 * expired. An export that throws a std::exception ends as a message to the user and an empty
 * answer.
 */
#include "core/src/orchestration/diagnostics_operations.h"

#include "core/src/history/history_record.h"
#include "core/src/orchestration/diagnostics_controller.h"
#include "core/src/orchestration/diagnostics_runtime_facts.h"
#include "core/src/orchestration/diagnostics_summary.h"
#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/orchestration/record_operations.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/orchestration/shortcut_controller.h"
#include "core/src/ports/system_info.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/voice/voice_input_asr_provider.h"
#include "core/src/voice/voice_input_processing_mode.h"

namespace orvane {
namespace {

// The first speech client the runtime has, by type name.
QString speechClientName(const DiagnosticsRuntimeFacts& facts) {
  // Several services can exist at once and the first match wins: with an on-device recogniser and
  // a voice service, the recogniser is named even if the cloud provider is selected.
  if (facts.hasOnDeviceRecognizer)
    return QStringLiteral("NativeZephSpeechRecognizer");
  if (facts.hasVoiceTranscriptionService)
    return QStringLiteral("ApiVoiceTranscriptionService");
  if (facts.hasMeetingTranscriptionService)
    return QStringLiteral("ApiMeetingTranscriptionService");
  return QStringLiteral("none");
}

// The switch has no default case, so a compiler can warn when a new state lacks a label; the empty
// string after it is for values outside the enum.
QString monitorStateLabel(HotkeyRuntimeState state) {
  switch (state) {
    case HotkeyRuntimeState::running:
      return QStringLiteral("running");
    case HotkeyRuntimeState::partial:
      return QStringLiteral("partial");
    case HotkeyRuntimeState::blocked:
      return QStringLiteral("blocked");
    case HotkeyRuntimeState::notNeeded:
      return QStringLiteral("not-needed (no bindings)");
    case HotkeyRuntimeState::disabledKillSwitch:
      return QStringLiteral("disabled (kill switch)");
    case HotkeyRuntimeState::disabledThisLaunch:
      return QStringLiteral("disabled (this launch)");
  }
  return QString();
}

// A keyed message reports its key, a literal its text.
std::optional<QString> errorText(const std::optional<LocalizedMessage>& message) {
  if (!message)
    return std::nullopt;
  // A message with neither key nor text gives an empty string, which the summary shows as it is;
  // only an absent message becomes "none" there.
  return message->messageKey.value_or(message->literalText.value_or(QString()));
}

}  // namespace

DiagnosticsReportData DiagnosticsOperations::diagnosticsReportData() const {
  const OrvaneCoordinatorState& state = *c_.state();
  const SettingsStore& settings = c_.ports.settings;
  const DiagnosticsRuntimeFacts facts = c_.collaborators.diagnosticsFacts();
  const bool cloud = currentAsrProvider(settings) == VoiceInputASRProvider::server;
  // Held once, so that the minutes error and the history count below describe the same list.
  const SharedList<HistoryRecord> records = c_.history->records();

  DiagnosticsReportData report;
  // System info is an optional port; without it the build keeps its default.
  if (c_.ports.systemInfo) {
    const ClientBuildConfig build = c_.ports.systemInfo->build();
    report.build = BuildInfo::of(build.appVersion, build.buildNumber);
  }
  report.recorderState = diagnosticLabel(state.recorderState);
  report.recordingElapsed = state.recordingElapsed;
  // Before the first registration the registration is the initial, not-needed one.
  report.shortcutMonitorState =
      monitorStateLabel(c_.shortcuts->runtimeState().value_or(HotkeyRuntimeState::notNeeded));
  report.voiceInputShortcut = c_.shortcuts->shortcutLabel(ShortcutIntent::voiceInput);
  report.meetingShortcut = c_.shortcuts->shortcutLabel(ShortcutIntent::meeting);
  report.secureInputActive = false;
  report.permissions = c_.permissions->state();
  report.speechClient = speechClientName(facts);
  report.providerLabel = cloud ? QStringLiteral("uiOrvaneCloud") : QStringLiteral("uiLocalNative");
  report.modelLabel =
      cloud ? QStringLiteral("lumeth-gateway") : QStringLiteral("sherpa-onnx-native");
  report.processingMode = toWireName(currentProcessingMode(settings));
  // Reported for the cloud provider too, with the default address when the setting has no value.
  report.localRecognitionUrl = settings.getString(settings_registry::voiceInputLocalZephUrl.name)
                                   .value_or(QString::fromLatin1(kDefaultLocalRecognitionUrl));
  report.textOptimizer = facts.textOptimizerName;
  report.accountState = c_.session->accountStateLabel();
  report.meetingDelivery = state.meetingStreamingTranscriptionEnabled
                               ? QStringLiteral("streaming")
                               : QStringLiteral("nonStreaming");
  report.firstMeetingMinutesError = DiagnosticsSummary::firstMeetingMinutesError(records.get());
  report.meetingMaxDuration = facts.meetingMaxDuration;
  report.lastLatencyReport = state.lastVoiceInputLatencyReport;
  report.recentVoiceInputRuns = c_.diagnostics->recentVoiceInputRuns();
  report.recentMeetingFallbacks = c_.diagnostics->recentMeetingFallbacks();
  report.lastErrorText = errorText(c_.lastErrorMessage);
  report.historyCount = static_cast<int>(records.size());
  return report;
}

QString DiagnosticsOperations::diagnosticsSummary() const {
  return DiagnosticsSummary::build(diagnosticsReportData());
}

QCoro::Task<void> DiagnosticsOperations::copyDiagnostics() {
  // The named local lives in the coroutine frame until copy finishes, so the text stays valid even
  // if copy takes it by reference.
  const QString summary = diagnosticsSummary();
  co_await records_.copy(summary);
}

QCoro::Task<std::optional<DiagnosticsBundle>> DiagnosticsOperations::exportDiagnosticsBundle() {
  // Taken before the first suspension: the coordinator may be gone after a co_await, so the token
  // is tested before c_ or host_ is used again.
  const std::weak_ptr<const bool> alive = c_.alive;
  QString failure;
  try {
    DiagnosticsReportData report = diagnosticsReportData();
    QString summary = DiagnosticsSummary::build(report);
    // No co_await lies between gathering the report and this read, so the records match the count
    // in the report.
    QList<HistoryRecord> records = c_.history->records().get();
    const DiagnosticsBundle bundle = co_await c_.diagnostics->exportBundle(
        std::move(report), std::move(records), std::move(summary));
    // The bundle is already written, so it is still answered, just without the reveal or the
    // toast.
    if (alive.expired())
      co_return bundle;
    if (c_.onRevealFile) {
      co_await c_.onRevealFile(bundle.path);
      if (alive.expired())
        co_return bundle;
    }
    host_.presentToast(OrvaneToasts::diagnosticsExported(bundle.path), kExportedToastTime);
    co_return bundle;
  } catch (const std::exception& error) {
    // Copied out because the reporting happens after the handler, when the exception object can no
    // longer be relied on.
    failure = QString::fromUtf8(error.what());
  }
  if (alive.expired())
    co_return std::nullopt;
  c_.log.warning(QStringLiteral("diagnostics export failed"), failure);
  host_.setErrorMessage(LocalizedMessage::literal(failure));
  host_.showOverlay(
      OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiDiagnosticsExportFailed"))});
  co_return std::nullopt;
}

void DiagnosticsOperations::submitServerDiagnostics(const QString& event,
                                                    const DiagnosticMetrics& metrics,
                                                    std::optional<Duration> duration,
                                                    std::optional<QString> safeErrorCode) {
  // The controller takes the duration ahead of the event, unlike this method.
  c_.diagnostics->submit(duration, event, metrics, std::move(safeErrorCode));
}

void DiagnosticsOperations::reportAudioGivenUp(const ContentAudioGivenUp& givenUp) {
  c_.log.warning(QStringLiteral("Lumeth ContentUploadAudioGivenUp record=") + givenUp.recordId +
                 QStringLiteral(", reason=") + givenUp.reason + QStringLiteral(", attempts=") +
                 QString::number(givenUp.attempts));
  // The record id and the reason stay in the log line above; the event carries just the attempts
  // (3 become a "retried" of 3.0) and a fixed error code, with no duration.
  submitServerDiagnostics(QStringLiteral("provider_latency"),
                          {{QStringLiteral("retried"), static_cast<double>(givenUp.attempts)}},
                          std::nullopt, QStringLiteral("content_audio_given_up"));
}

}  // namespace orvane
