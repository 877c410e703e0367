/*
 * Posts one diagnostic event. There is no result to return; a failure reaches the awaiting caller
 * as an exception.
 */
#include "core/src/api/diagnostic_event_api.h"

#include "core/src/api/api_client.h"

namespace orvane {

QCoro::Task<void> DiagnosticEventApi::submit(QString deviceCredential, DiagnosticEvent event) {
  co_await client_.requestVoid(QStringLiteral("api/client/v1/diagnostic-events"),
                               ApiAuth::device(std::move(deviceCredential)), event.toJson());
}

}  // namespace orvane
