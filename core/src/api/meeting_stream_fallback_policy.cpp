/*
 * Maps the status of a failed stream to a decision and reason, recognises cancellations by
 * exception type and writes the warning line. The functions keep no state and do not call one
 * another, so grading a failure neither logs it nor checks whether it was a cancellation.
 */
#include "core/src/api/meeting_stream_fallback_policy.h"

#include "core/src/api/api_exception.h"
#include "core/src/api/transport_error.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/logger.h"

namespace orvane {

QString MeetingStreamFallbackGrade::toString() const {
  return QStringLiteral("MeetingStreamFallbackGrade(") + toText(decision) + QStringLiteral(", ") +
         reason.value_or(QStringLiteral("null")) + u')';
}

MeetingStreamFallbackGrade MeetingStreamFallbackPolicy::decisionForStatus(
    std::optional<int> status) {
  if (!status)
    return {MeetingStreamFallbackDecision::notifyUser, QStringLiteral("stream_failed")};
  // This is the only grade without a reason, and the reporter records nothing for it.
  if (*status == 429)
    return {MeetingStreamFallbackDecision::silent, std::nullopt};
  if (*status == 503)
    return {MeetingStreamFallbackDecision::diagnosticsOnly,
            QStringLiteral("streaming_unavailable")};
  // Every remaining status lands here, so 500 gives "http_500".
  return {MeetingStreamFallbackDecision::notifyUser,
          QStringLiteral("http_") + QString::number(*status)};
}

bool MeetingStreamFallbackPolicy::isCancellation(const std::exception& failure) {
  // The http kind is ruled out first, so such a failure is never passed to the transport check
  // below.
  if (const auto* api = dynamic_cast<const ApiException*>(&failure);
      api && api->kind() == ApiErrorKind::http)
    return false;
  return isTransportCancellation(failure) ||
         dynamic_cast<const OperationCancelledException*>(&failure) != nullptr;
}

void logMeetingStreamFallback(const std::optional<QString>& requestId, std::optional<int> status,
                              const std::exception& failure) {
  // An ApiException is logged by its message text alone, without the code and request id that the
  // reporter's describe adds for http failures.
  const auto* api = dynamic_cast<const ApiException*>(&failure);
  Logger(QStringLiteral("orvane.api.meeting"))
      .warning(QStringLiteral("Lumeth MeetingStreamFallback request=") +
               requestId.value_or(QStringLiteral("null")) + QStringLiteral(", status=") +
               (status ? QString::number(*status) : QStringLiteral("-")) +
               QStringLiteral(", error=") + (api ? api->messageText() : failureText(failure)));
}

}  // namespace orvane
