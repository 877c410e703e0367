#pragma once

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/history/history_uuid.h"
#include "core/src/util/instant.h"

namespace orvane {

// One meeting-transcription fallback as kept in "meeting-transcription-diagnostics.json".
struct MeetingTranscriptionDiagnostics {
  QString id = newUuid();
  Instant timestamp{};
  QString requestId;  // empty when unknown
  std::optional<qint64> httpStatus;
  QString fallbackReason;
  QString audioContentType;
  std::optional<QString> detail;
  bool notifiedUser = false;

  bool operator==(const MeetingTranscriptionDiagnostics&) const = default;

  // "httpStatus" and "detail" are left out when none.
  nlohmann::json toJson() const;
  // Lenient; throws HistoryDecodeException `diagnostic entry has no valid "timestamp"`.
  static MeetingTranscriptionDiagnostics fromJson(const nlohmann::json& map);

  // "<timestamp> fallback=<reason>, status=<n|->, audio=<type>, request=<id>" then
  // ", notified" and ", detail=<detail>" when they apply.
  QString summaryLine() const;
  // "MeetingTranscriptionDiagnostics(<fallbackReason>, <requestId>)".
  QString toString() const;
};

}  // namespace orvane
