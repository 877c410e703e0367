/*
 * Renders one fallback event in two forms, a JSON object and a single line of text, with the same
 * timestamp format in both.
 */
#include "core/src/api/meeting_transcription_fallback_event.h"

#include "core/src/api/json_body.h"
#include "core/src/api/rfc3339.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::ordered_json MeetingTranscriptionFallbackEvent::toJson() const {
  return jsonBody({
      {"timestamp", formatRfc3339(timestamp)},
      {"requestId", requestId},
      {"httpStatus", httpStatus},
      {"fallbackReason", fallbackReason},
      {"audioContentType", audioContentType},
      {"detail", detail},
      {"notifiedUser", notifiedUser},
  });
}

QString MeetingTranscriptionFallbackEvent::summaryLine() const {
  // An event without status and request id that notified the user reads "<timestamp>
  // fallback=timeout, status=-, audio=audio/wav, request=null, notified".
  QString line = formatRfc3339(timestamp) + QStringLiteral(" fallback=") + fallbackReason +
                 QStringLiteral(", status=") +
                 (httpStatus ? QString::number(*httpStatus) : QStringLiteral("-")) +
                 QStringLiteral(", audio=") + audioContentType + QStringLiteral(", request=") +
                 requestId.value_or(QStringLiteral("null"));
  if (notifiedUser)
    line += QStringLiteral(", notified");
  // The detail stands last, so a comma inside it cannot split a later field.
  if (!detail.isEmpty())
    line += QStringLiteral(", detail=") + detail;
  return line;
}

}  // namespace orvane
