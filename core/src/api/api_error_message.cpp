/*
 * Renders a message key and its text arguments as plain text or as a localized message, and hashes
 * the same two fields that equality compares.
 */
#include "core/src/api/api_error_message.h"

namespace orvane {

QString ApiErrorMessage::toString() const {
  if (args.isEmpty())
    return key;
  return key + u'(' + args.join(QStringLiteral(", ")) + u')';
}

LocalizedMessage ApiErrorMessage::toLocalizedMessage() const {
  LocalizedArgs named;
  // Arguments after the first are not carried over.
  if (!args.isEmpty())
    named.insert(QStringLiteral("code"), args.first());
  return LocalizedMessage::keyed(key, named);
}

size_t qHash(const ApiErrorMessage& message, size_t seed) noexcept {
  return qHashMulti(seed, message.key, message.args);
}

}  // namespace orvane
