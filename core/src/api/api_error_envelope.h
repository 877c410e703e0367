#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/src/api/api_exception.h"

namespace orvane {

// The service's error answer: {"error": {"code": "...", "message": "..."}, "request_id": "..."}
// (the request id stands beside "error", not inside it).
struct ApiErrorEnvelope {
  QString code;  // never empty
  QString message;
  std::optional<QString> requestId;

  // Reads an error answer body. Never fails: a body that is not UTF-8, not JSON, not of this
  // shape, or whose code is not a non-empty text gives defaultsFor(status).
  static ApiErrorEnvelope parse(const QByteArray& bytes, int status);
  // Code "internal_error", message "HTTP <status>", no request id.
  static ApiErrorEnvelope defaultsFor(int status);

  // An ApiException of kind http with this status, code, message and request id.
  ApiException toException(int status) const;

  bool operator==(const ApiErrorEnvelope&) const = default;
};

}  // namespace orvane
