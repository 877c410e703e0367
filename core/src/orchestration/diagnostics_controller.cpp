/*
 * Gates diagnostic events on consent, stores meeting stream fallbacks locally and turns a gathered
 * report into a bundle on disk. Fallback events arrive through a sink the controller owns, which
 * passes them straight back to it for storing and, when asked, a toast. The stores are borrowed by
 * reference and must outlive the controller. Recording a fallback uses the controller again after
 * its store write, so it must stay alive until that coroutine ends.
 */
#include "core/src/orchestration/diagnostics_controller.h"

#include <nlohmann/json.hpp>

#include "core/src/diagnostics/meeting_transcription_diagnostics_store.h"
#include "core/src/diagnostics/voice_input_run_diagnostics_store.h"
#include "core/src/history/history_record.h"
#include "core/src/history/history_time.h"
#include "core/src/orchestration/diagnostics_summary.h"
#include "core/src/util/detach.h"
#include "core/src/util/json_qt.h"
#include "core/src/util/logger.h"

namespace orvane {
namespace {

const Logger kLog(QStringLiteral("orvane.orchestration"));

// The reference to the owner stays valid because the owner holds the sink and, with a unique_ptr
// member and a declared destructor, can be neither copied nor moved.
class ForwardingSink final : public MeetingTranscriptionFallbackSink {
 public:
  explicit ForwardingSink(DiagnosticsController& owner) : owner_(owner) {}
  QCoro::Task<void> record(MeetingTranscriptionFallbackEvent event) override {
    return owner_.recordMeetingStreamFallback(std::move(event));
  }

 private:
  DiagnosticsController& owner_;
};

template <typename Store>
QStringList recentLines(Store& store) {
  QStringList lines;
  // Takes entries from the front in the store's own order: 8 entries give the first 5 lines, 3
  // give all 3, none an empty list. The store is loaded anew at each call, and a failing load
  // reaches the caller.
  for (const auto& entry : store.load().mid(0, DiagnosticsController::kRecentLimit))
    lines << entry.summaryLine();
  return lines;
}

}  // namespace

DiagnosticsController::DiagnosticsController(CoordinatorSession& session, const Clock& clock,
                                             VoiceInputRunDiagnosticsStore& voiceRuns,
                                             MeetingTranscriptionDiagnosticsStore& meetingFallbacks,
                                             std::function<void()> showMeetingFallbackToast,
                                             QString exportParentDir)
    : session_(session),
      clock_(clock),
      voiceRuns_(voiceRuns),
      meetingFallbacks_(meetingFallbacks),
      showMeetingFallbackToast_(std::move(showMeetingFallbackToast)),
      exportParentDir_(std::move(exportParentDir)) {}

DiagnosticsController::~DiagnosticsController() = default;

void DiagnosticsController::submit(std::optional<Duration> duration, const QString& event,
                                   const DiagnosticMetrics& metrics,
                                   std::optional<QString> safeErrorCode) {
  // Events that come before the consents are loaded are dropped, not queued for later.
  if (!session_.consentLoaded() || !session_.diagnosticsConsentGranted())
    return;
  std::optional<qint64> durationMs;
  if (duration)
    durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(*duration).count();
  // Runs without the caller waiting; empty metrics are sent as no metrics rather than as an empty
  // set.
  detach(session_.submitDiagnostic(
             durationMs, event,
             metrics.isEmpty() ? std::nullopt : std::optional<DiagnosticMetrics>(metrics),
             std::move(safeErrorCode)),
         kLog, QStringLiteral("diagnostic event submission failed"));
}

MeetingTranscriptionFallbackSink& DiagnosticsController::meetingFallbackSink() {
  if (!sink_)
    sink_ = std::make_unique<ForwardingSink>(*this);
  return *sink_;
}

QCoro::Task<void> DiagnosticsController::recordMeetingStreamFallback(
    MeetingTranscriptionFallbackEvent event) {
  MeetingTranscriptionDiagnostics entry;
  entry.timestamp = truncateToSeconds(event.timestamp);
  entry.requestId = event.requestId.value_or(QString());
  // A missing status or an empty detail leaves the entry's own default in place, while a missing
  // request id became an empty string above.
  if (event.httpStatus)
    entry.httpStatus = *event.httpStatus;
  entry.fallbackReason = event.fallbackReason;
  entry.audioContentType = event.audioContentType;
  if (!event.detail.isEmpty())
    entry.detail = event.detail;
  entry.notifiedUser = event.notifiedUser;
  try {
    co_await meetingFallbacks_.append(entry);
  } catch (const std::exception& error) {
    // Swallowed after logging, so that a failed write does not keep the toast below from showing.
    kLog.warning(QStringLiteral("meeting fallback diagnostics append failed: ") +
                 QString::fromUtf8(error.what()));
  }
  // An empty std::function throws when called, so a controller built without a toast callback
  // skips it.
  if (event.notifiedUser && showMeetingFallbackToast_)
    showMeetingFallbackToast_();
}

QStringList DiagnosticsController::recentVoiceInputRuns() {
  return recentLines(voiceRuns_);
}

QStringList DiagnosticsController::recentMeetingFallbacks() {
  return recentLines(meetingFallbacks_);
}

QCoro::Task<DiagnosticsBundle> DiagnosticsController::exportBundle(DiagnosticsReportData report,
                                                                   QList<HistoryRecord> records,
                                                                   QString summary) {
  // Read once, so that the time inside the app info and the time passed to the export are the same
  // instant.
  const Instant now = clock_.now();
  DiagnosticsAppInfo info;
  info.exportedAt = now;
  info.buildInfo = report.build;
  info.speechClient = report.speechClient;
  info.voiceInputAsrProvider = report.providerLabel;
  info.voiceInputProcessingMode = report.processingMode;
  info.textOptimizationClient = report.textOptimizer;
  info.accountState = report.accountState;
  info.lastMeetingMinutesError = report.firstMeetingMinutesError;
  info.meetingMaxDuration = DiagnosticsSummary::durationLabel(report.meetingMaxDuration);
  info.recorderState = report.recorderState;
  info.historyCount = report.historyCount;
  info.extra = nlohmann::json{{"shortcut_monitor_state", report.shortcutMonitorState},
                              {"voice_input_shortcut", report.voiceInputShortcut},
                              {"meeting_shortcut", report.meetingShortcut}};
  // Only this digest goes into the export call; the records themselves are not passed on.
  HistorySummary history = HistorySummary::of(records);
  const QString voicePath = voiceRuns_.path();
  const QString meetingPath = meetingFallbacks_.path();
  DiagnosticsBundle bundle =
      co_await exportDiagnosticsBundle(std::move(info), exportParentDir_, std::move(history),
                                       meetingPath, now, std::move(summary), voicePath);
  kLog.info(QStringLiteral("Lumeth DiagnosticsExported directory=") + bundle.path);
  co_return bundle;
}

}  // namespace orvane
