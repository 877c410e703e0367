#pragma once

#include <QList>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/util/instant.h"

namespace orvane {

struct HistoryRecord;

// Counts over the history for "history-summary.json".
struct HistorySummary {
  qint64 totalCount = 0;
  qint64 voiceCount = 0;
  qint64 meetingCount = 0;
  qint64 meetingTranscriptionRunningCount = 0;
  qint64 meetingTranscriptionFailedCount = 0;
  qint64 meetingMinutesGeneratingCount = 0;
  qint64 meetingMinutesFailedCount = 0;
  std::optional<Instant> latestRecordAt;
  std::optional<Instant> oldestRecordAt;

  bool operator==(const HistorySummary&) const = default;

  static HistorySummary of(const QList<HistoryRecord>& records);

  // Snake-case keys; the times in RFC 3339 or null.
  nlohmann::json toJson() const;
};

}  // namespace orvane
