/*
 * Converts one meeting-transcription fallback to JSON, back from JSON and to one-line texts.
 * toJson and fromJson share their key names as plain literals, so a key renamed in one must be
 * renamed in the other. Reading insists on the timestamp alone; other fields fall back to empty,
 * none or false.
 */
#include "core/src/diagnostics/meeting_transcription_diagnostics.h"

#include "core/src/api/rfc3339.h"
#include "core/src/diagnostics/diagnostics_json.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_field_readers.h"
#include "core/src/history/history_time.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::json MeetingTranscriptionDiagnostics::toJson() const {
  nlohmann::json map = nlohmann::json::object();
  map["id"] = id;
  map["timestamp"] = formatRfc3339(timestamp);
  map["requestId"] = requestId;
  diagnostics_json::putOptional(map, "httpStatus", httpStatus);
  map["fallbackReason"] = fallbackReason;
  map["audioContentType"] = audioContentType;
  diagnostics_json::putOptional(map, "detail", detail);
  map["notifiedUser"] = notifiedUser;
  return map;
}

MeetingTranscriptionDiagnostics MeetingTranscriptionDiagnostics::fromJson(
    const nlohmann::json& map) {
  // Checked before the record is built, because an entry without a time is rejected as a whole
  // rather than given a default.
  const auto timestamp = optionalDate(map, "timestamp");
  if (!timestamp)
    throw HistoryDecodeException(QStringLiteral("diagnostic entry has no valid \"timestamp\""));
  MeetingTranscriptionDiagnostics record;
  record.id = diagnostics_json::readId(map);
  // Drops the fraction of a second: a stored 10:00:00.750 is held as 10:00:00.
  record.timestamp = truncateToSeconds(*timestamp);
  record.requestId = optionalString(map, "requestId").value_or(QString());
  // Stays none instead of becoming 0, so summaryLine can print "-" for an unknown status.
  record.httpStatus = optionalInt(map, "httpStatus");
  record.fallbackReason = optionalString(map, "fallbackReason").value_or(QString());
  record.audioContentType = optionalString(map, "audioContentType").value_or(QString());
  record.detail = optionalString(map, "detail");
  record.notifiedUser = optionalBool(map, "notifiedUser").value_or(false);
  return record;
}

QString MeetingTranscriptionDiagnostics::summaryLine() const {
  QString line = formatRfc3339(timestamp) + QStringLiteral(" fallback=") + fallbackReason +
                 QStringLiteral(", status=") +
                 (httpStatus ? QString::number(*httpStatus) : QStringLiteral("-")) +
                 QStringLiteral(", audio=") + audioContentType + QStringLiteral(", request=") +
                 requestId;
  if (notifiedUser)
    line += QStringLiteral(", notified");
  // The detail goes last as it is added unescaped: commas inside it cannot push a later field out
  // of place.
  if (detail)
    line += QStringLiteral(", detail=") + *detail;
  return line;
}

QString MeetingTranscriptionDiagnostics::toString() const {
  return QStringLiteral("MeetingTranscriptionDiagnostics(") + fallbackReason +
         QStringLiteral(", ") + requestId + u')';
}

}  // namespace orvane
