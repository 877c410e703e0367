#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "core/src/content/content_audio_given_up.h"
#include "core/src/diagnostics/diagnostics_bundle.h"
#include "core/src/orchestration/coordinator_context.h"
#include "core/src/orchestration/diagnostics_report_data.h"
#include "core/src/orchestration/recording_host_services.h"

namespace orvane {

class RecordOperations;

// The coordinator's diagnostics: it gathers the report behind the summary the user copies or
// exports, and forwards the diagnostic events of the sessions and the upload queue to the
// diagnostics controller.
class DiagnosticsOperations {
 public:
  static constexpr Millis kExportedToastTime{5000};
  // Where dictation runs without a set address would have reached the local recogniser.
  static constexpr auto kDefaultLocalRecognitionUrl = "ws://127.0.0.1:6666/ws";

  DiagnosticsOperations(CoordinatorContext& context, RecordingHostServices& host,
                        RecordOperations& records)
      : c_(context), host_(host), records_(records) {}

  // The report's values as they are now; fails only as reading the diagnostics stores fails.
  DiagnosticsReportData diagnosticsReportData() const;
  QString diagnosticsSummary() const;
  // Copies the summary to the clipboard.
  QCoro::Task<void> copyDiagnostics();
  // Writes the bundle, reveals it (when the shell can) and names it in a toast. A failure is
  // shown as the error message and the failed overlay, and answers none.
  QCoro::Task<std::optional<DiagnosticsBundle>> exportDiagnosticsBundle();
  // Sends one event to the service when the user consented to diagnostics.
  void submitServerDiagnostics(const QString& event, const DiagnosticMetrics& metrics,
                               std::optional<Duration> duration,
                               std::optional<QString> safeErrorCode);
  // The upload queue gave up on a record's audio: logged and reported to the service.
  void reportAudioGivenUp(const ContentAudioGivenUp& givenUp);

 private:
  CoordinatorContext& c_;
  RecordingHostServices& host_;
  RecordOperations& records_;
};

}  // namespace orvane
