/*
 * Gives a cloud voice failure its error kind and picks the message key for it.
 */
#include "core/src/voice/cloud_voice_exception.h"

namespace orvane {

CloudVoiceException::CloudVoiceException(QString reason, QString diagnostic, QString requestId,
                                         std::optional<int> statusCode, std::optional<QString> code)
    : ApiException(statusCode ? ApiErrorKind::http : ApiErrorKind::transport, std::move(diagnostic),
                   statusCode, std::move(code), std::move(requestId)),
      reason_(std::move(reason)) {}

ApiErrorMessage CloudVoiceException::errorMessage() const {
  // A status makes the kind http, and then the base class picks the message. A connect_error with
  // status 503 therefore does not become errorNetwork; reason_ decides only when there is no
  // status.
  if (kind() == ApiErrorKind::http)
    return ApiException::errorMessage();
  if (reason_ == QLatin1String("capability_unavailable"))
    return {QStringLiteral("errorCloudRecognitionUnavailable"), {}};
  // The service could not be reached at all: the person is offline, not the recognition broken.
  if (reason_ == QLatin1String("connect_error") || reason_ == QLatin1String("connect_timeout"))
    return {QStringLiteral("errorNetwork"), {}};
  return {QStringLiteral("errorCloudRecognitionFailed"), {}};
}

}  // namespace orvane
