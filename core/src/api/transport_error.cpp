/*
 * Classifies arbitrary exceptions and wraps them as transport errors, taking the text from
 * failureText and the cancelled flag from isTransportCancellation.
 */
#include "core/src/api/transport_error.h"

#include "core/src/util/cancellation_token.h"

namespace orvane {

QString failureText(const std::exception& error) {
  if (const auto* own = dynamic_cast<const OrvaneException*>(&error))
    return own->message();
  return QString::fromUtf8(error.what());
}

bool isTransportCancellation(const std::exception& error) {
  if (dynamic_cast<const OperationCancelledException*>(&error))
    return true;
  if (const auto* api = dynamic_cast<const ApiException*>(&error))
    return api->cancelled();
  // Time-out words are tested first, so "cancelled: timed out" is not a cancellation. The stem
  // "cancel" matches both "canceled" and "cancelled", in any letter case.
  const QString text = failureText(error).toLower();
  if (text.contains(u"timeout") || text.contains(u"timed out"))
    return false;
  return text.contains(u"cancel");
}

ApiException transportError(const std::exception& error, const std::optional<QString>& prefix) {
  const QString text = failureText(error);
  return ApiException::transport(prefix ? *prefix + QStringLiteral(": ") + text : text,
                                 isTransportCancellation(error));
}

}  // namespace orvane
