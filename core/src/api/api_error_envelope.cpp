/*
 * Turns the body of a failed answer into an exception, one check at a time. A body without a
 * usable code is replaced whole by defaults built from the status, even if it holds a request id;
 * once the code is known, the message and request id are optional.
 */
#include "core/src/api/api_error_envelope.h"

#include <nlohmann/json.hpp>

#include "core/src/util/json_qt.h"
#include "core/src/util/strict_utf8.h"

namespace orvane {

ApiErrorEnvelope ApiErrorEnvelope::defaultsFor(int status) {
  return {QStringLiteral("internal_error"), QStringLiteral("HTTP ") + QString::number(status),
          std::nullopt};
}

ApiErrorEnvelope ApiErrorEnvelope::parse(const QByteArray& bytes, int status) {
  if (!decodeStrictUtf8(bytes))
    return defaultsFor(status);
  // The final false turns parse exceptions off. A body cut at the client's read limit can fail
  // here.
  const auto root = nlohmann::json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
  if (!root.is_object())  // also a parse failure, which gives a discarded value
    return defaultsFor(status);
  const auto error = root.find("error");
  if (error == root.end() || !error->is_object())
    return defaultsFor(status);
  const auto code = error->find("code");
  const std::optional<QString> codeText = code == error->end() ? std::nullopt : jsonText(*code);
  if (!codeText || codeText->isEmpty())
    return defaultsFor(status);
  ApiErrorEnvelope envelope{*codeText, {}, std::nullopt};
  // A missing message stays empty; it does not become "HTTP 404".
  if (const auto message = error->find("message"); message != error->end())
    envelope.message = jsonText(*message).value_or(QString());
  if (const auto requestId = root.find("request_id"); requestId != root.end())
    envelope.requestId = jsonText(*requestId);
  return envelope;
}

ApiException ApiErrorEnvelope::toException(int status) const {
  return ApiException(ApiErrorKind::http, message, status, code, requestId, false);
}

}  // namespace orvane
