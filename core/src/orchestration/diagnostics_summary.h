#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/history/history_record.h"
#include "core/src/orchestration/diagnostics_report_data.h"

namespace orvane {

// The plain-text diagnostics summary the user copies or exports, and its small formatters.
struct DiagnosticsSummary {
  // "Orvane Diagnostics", then one line per value, each ended by a line feed.
  static QString build(const DiagnosticsReportData& report);
  // "mm:ss" under an hour, else "h:mm:ss"; "uiOff" for none.
  static QString durationLabel(std::optional<Duration> duration);
  // The minutes error of the newest record whose minutes failed with a text; "none" else.
  static QString firstMeetingMinutesError(const QList<HistoryRecord>& records);
};

}  // namespace orvane
