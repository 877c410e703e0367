#pragma once

#include <QString>
#include <optional>

#include "core/src/api/api_exception.h"

namespace orvane {

// A failed cloud voice run. `reason` names what went wrong ("audio_ack_timeout",
// "server_error", ...); the technical message is the run's one-line diagnostic text. Kind
// http (with status and code) when the failure carries a service answer, else transport.
class CloudVoiceException : public ApiException {
 public:
  CloudVoiceException(QString reason, QString diagnostic, QString requestId,
                      std::optional<int> statusCode = {}, std::optional<QString> code = {});

  const QString& reason() const { return reason_; }

  // For http the service code's message; otherwise "errorCloudRecognitionUnavailable" when the
  // cloud offers no recognition, "errorNetwork" when it could not be reached, and
  // "errorCloudRecognitionFailed" for everything else.
  ApiErrorMessage errorMessage() const override;

 private:
  QString reason_;
};

}  // namespace orvane
