#pragma once

#include <QString>
#include <optional>

#include "core/src/api/api_error_message.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

// A service-related failure that already names the message to show, with an optional
// technical detail. `message()` is the detail, or the key when there is none.
class ApiLocalizedException : public OrvaneException {
 public:
  explicit ApiLocalizedException(ApiErrorMessage errorMessage,
                                 std::optional<QString> detail = std::nullopt)
      : OrvaneException(detail.value_or(errorMessage.key)),
        errorMessage_(std::move(errorMessage)),
        detail_(std::move(detail)) {}
  // A message without arguments.
  explicit ApiLocalizedException(const QString& key, std::optional<QString> detail = std::nullopt)
      : ApiLocalizedException(ApiErrorMessage{key, {}}, std::move(detail)) {}

  const ApiErrorMessage& errorMessage() const { return errorMessage_; }
  const std::optional<QString>& detail() const { return detail_; }

  // "ApiLocalizedException(<key>)" or "ApiLocalizedException(<key>, <detail>)".
  QString toString() const override {
    return QStringLiteral("ApiLocalizedException(") + errorMessage_.key +
           (detail_ ? QStringLiteral(", ") + *detail_ : QString()) + u')';
  }

 private:
  ApiErrorMessage errorMessage_;
  std::optional<QString> detail_;
};

}  // namespace orvane
