#pragma once

#include <QString>
#include <optional>

#include "core/src/api/api_error_kind.h"
#include "core/src/api/api_error_message.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

// A failed service call. `message()` is the technical text (`messageText`): the service's
// message for http, the failure's text for transport and decoding; `errorMessage()` is what
// the user is shown.
class ApiException : public OrvaneException {
 public:
  ApiException(ApiErrorKind kind, QString messageText, std::optional<int> statusCode = {},
               std::optional<QString> code = {}, std::optional<QString> requestId = {},
               bool cancelled = false);

  static ApiException transport(QString messageText, bool cancelled = false) {
    return ApiException(ApiErrorKind::transport, std::move(messageText), {}, {}, {}, cancelled);
  }
  static ApiException decoding(QString messageText) {
    return ApiException(ApiErrorKind::decoding, std::move(messageText));
  }
  static ApiException notSignedIn(QString messageText = {}) {
    return ApiException(ApiErrorKind::notSignedIn, std::move(messageText));
  }

  ApiErrorKind kind() const { return kind_; }
  const std::optional<int>& statusCode() const { return statusCode_; }
  const std::optional<QString>& code() const { return code_; }
  const QString& messageText() const { return message(); }
  const std::optional<QString>& requestId() const { return requestId_; }
  // The failure is a cancellation rather than a fault.
  bool cancelled() const { return cancelled_; }

  // "errorNetwork" (transport), "errorDecoding" (decoding), "errorNotSignedIn" (notSignedIn);
  // for http the message of the code, "internal_error" standing in for an absent code.
  // Subclasses with failure reasons of their own give their own message.
  virtual ApiErrorMessage errorMessage() const;

  // "ApiException.transport(<text>)", "ApiException.http(status: 502, code: internal_error,
  // message: HTTP 502, requestId: null)", "ApiException.decoding(<text>)",
  // "ApiException.notSignedIn".
  QString toString() const override;

 private:
  ApiErrorKind kind_;
  std::optional<int> statusCode_;
  std::optional<QString> code_;
  std::optional<QString> requestId_;
  bool cancelled_;
};

}  // namespace orvane
