#pragma once

#include "core/src/api/api_error_message.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

// A record that has nothing to upload; the queue marks it skipped with the message.
class ContentUploadSkip : public OrvaneException {
 public:
  explicit ContentUploadSkip(ApiErrorMessage message)
      : OrvaneException(message.key), errorMessage_(std::move(message)) {}

  static ContentUploadSkip nothingToCollect() {
    return ContentUploadSkip(ApiErrorMessage{QStringLiteral("errorNothingToCollect"), {}});
  }

  const ApiErrorMessage& errorMessage() const { return errorMessage_; }

  // "ContentUploadSkip(<message key>)".
  QString toString() const override {
    return QStringLiteral("ContentUploadSkip(") + errorMessage_.key + u')';
  }

 private:
  ApiErrorMessage errorMessage_;
};

}  // namespace orvane
