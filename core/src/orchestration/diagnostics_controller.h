#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/api/meeting_transcription_fallback_sink.h"
#include "core/src/diagnostics/diagnostics_bundle.h"
#include "core/src/orchestration/coordinator_session.h"
#include "core/src/orchestration/diagnostics_report_data.h"
#include "core/src/util/clock.h"
#include "core/src/util/instant.h"

namespace orvane {

class VoiceInputRunDiagnosticsStore;
class MeetingTranscriptionDiagnosticsStore;
struct HistoryRecord;

// The coordinator's bridge to everything diagnostic: consented event submission, the local
// record of meeting stream fallbacks, the recent runs of the summary and the bundle export.
class DiagnosticsController {
 public:
  static constexpr auto kBundleIdentifier = "com.dravik.kolvar";
  static constexpr int kRecentLimit = 5;

  // `exportParentDir` is where bundles go (the system's temporary folder in the application).
  DiagnosticsController(CoordinatorSession& session, const Clock& clock,
                        VoiceInputRunDiagnosticsStore& voiceRuns,
                        MeetingTranscriptionDiagnosticsStore& meetingFallbacks,
                        std::function<void()> showMeetingFallbackToast, QString exportParentDir);
  ~DiagnosticsController();

  // Forwards one event when the consents are loaded and diagnostics are granted; never fails
  // and does not wait for the service.
  void submit(std::optional<Duration> duration, const QString& event,
              const DiagnosticMetrics& metrics, std::optional<QString> safeErrorCode);

  // The same sink at every call; it records through recordMeetingStreamFallback.
  MeetingTranscriptionFallbackSink& meetingFallbackSink();
  QCoro::Task<void> recordMeetingStreamFallback(MeetingTranscriptionFallbackEvent event);

  QStringList recentVoiceInputRuns();
  QStringList recentMeetingFallbacks();

  // Writes a private bundle folder under the export folder; any file error fails it.
  QCoro::Task<DiagnosticsBundle> exportBundle(DiagnosticsReportData report,
                                              QList<HistoryRecord> records, QString summary);

 private:
  CoordinatorSession& session_;
  const Clock& clock_;
  VoiceInputRunDiagnosticsStore& voiceRuns_;
  MeetingTranscriptionDiagnosticsStore& meetingFallbacks_;
  std::function<void()> showMeetingFallbackToast_;
  QString exportParentDir_;
  std::unique_ptr<MeetingTranscriptionFallbackSink> sink_;
};

}  // namespace orvane
