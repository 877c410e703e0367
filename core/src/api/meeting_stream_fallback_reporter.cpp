/*
 * A failure is unpacked into a status and a detail text, graded by the policy, and then either
 * dropped or recorded through the sink. report does the unpacking and hands over to reportGraded,
 * which callers with their own grade can enter directly. The marker and the clock matter only in
 * that second step, where repeats are held back.
 */
#include "core/src/api/meeting_stream_fallback_reporter.h"

#include <QStringList>

#include "core/src/api/api_exception.h"
#include "core/src/api/meeting_stream_fallback_policy.h"
#include "core/src/api/transport_error.h"

namespace orvane {

QString MeetingStreamFallbackReporter::describe(const std::exception& failure) {
  const auto* api = dynamic_cast<const ApiException*>(&failure);
  if (!api)
    return failureText(failure);
  if (api->kind() != ApiErrorKind::http)
    return api->messageText();
  // The code leads and absent or empty parts are skipped: no code, request id "r1" and message
  // "Bad gateway" give "internal_error request_id=r1 Bad gateway".
  QStringList parts{api->code().value_or(QStringLiteral("internal_error"))};
  if (api->requestId() && !api->requestId()->isEmpty())
    parts << QStringLiteral("request_id=") + *api->requestId();
  if (!api->messageText().isEmpty())
    parts << api->messageText();
  return parts.join(u' ');
}

QCoro::Task<std::optional<MeetingTranscriptionFallbackEvent>> MeetingStreamFallbackReporter::report(
    QString audioContentType, std::exception_ptr failure, std::optional<QString> requestId) {
  std::optional<int> status;
  QString detail;
  // Rethrowing is how the exception behind the pointer is inspected, so the pointer must not be
  // null. The handlers only fill locals, because co_await is not allowed inside a catch block.
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    // This handler has to precede the std::exception one, which would also match and leave the
    // status unset, turning a 429 into "stream_failed".
    status = error.statusCode();
    detail = describe(error);
  } catch (const std::exception& error) {
    detail = describe(error);
  } catch (...) {
    detail = QStringLiteral("unknown failure");
  }
  const MeetingStreamFallbackGrade grade = MeetingStreamFallbackPolicy::decisionForStatus(status);
  co_return co_await reportGraded(std::move(audioContentType), std::move(detail), grade, status,
                                  std::move(requestId));
}

QCoro::Task<std::optional<MeetingTranscriptionFallbackEvent>>
MeetingStreamFallbackReporter::reportGraded(QString audioContentType, QString detail,
                                            MeetingStreamFallbackGrade grade,
                                            std::optional<int> httpStatus,
                                            std::optional<QString> requestId) {
  // A grade without a reason is dropped whatever its decision, which also makes the later reads of
  // *grade.reason valid.
  if (grade.decision == MeetingStreamFallbackDecision::silent || !grade.reason)
    co_return std::nullopt;
  const Instant now = clock_.now();
  // The marker is asked only for this reason, so other failures are recorded each time. The same
  // instant serves the check and the event's timestamp.
  if (*grade.reason == u"streaming_unavailable" && !marker_.shouldRecord(now))
    co_return std::nullopt;
  MeetingTranscriptionFallbackEvent event;
  event.requestId = std::move(requestId);
  event.httpStatus = httpStatus;
  event.fallbackReason = *grade.reason;
  event.audioContentType = std::move(audioContentType);
  event.detail = std::move(detail);
  event.notifiedUser = grade.decision == MeetingStreamFallbackDecision::notifyUser;
  event.timestamp = now;
  // The event is returned only once the sink has finished; if the sink throws, the caller gets
  // that exception instead.
  co_await sink_.record(event);
  co_return event;
}

}  // namespace orvane
