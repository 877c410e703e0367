#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "core/src/diagnostics/diagnostics_app_info.h"
#include "core/src/diagnostics/history_summary.h"
#include "core/src/util/instant.h"

namespace orvane {

// A written diagnostics folder.
struct DiagnosticsBundle {
  QString path;

  bool operator==(const DiagnosticsBundle&) const = default;
};

// "OrvaneDiagnostics-YYYY-MM-DD-HHMMSS" of `time` in local time.
QString diagnosticsBundleDirectoryName(Instant time);

// Writes a new private folder (0700) under `parentDir`, named after the export time in local
// time followed by "-" and a random suffix so that nobody can guess or plant it, holding
// "diagnostics.txt" (the summary text as given), "app-info.json", "history-summary.json" and
// copies of the two diagnostics files when they exist; every file 0600. Creating the folder or
// writing one of the three files fails the export (FileIoException); a failed copy is logged
// and skipped.
QCoro::Task<DiagnosticsBundle> exportDiagnosticsBundle(
    DiagnosticsAppInfo appInfo, QString parentDir, HistorySummary historySummary,
    std::optional<QString> meetingDiagnosticsPath, Instant exportTime, QString summaryText,
    std::optional<QString> voiceDiagnosticsPath);

}  // namespace orvane
