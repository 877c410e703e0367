/*
 * Builds keyed or literal messages and turns them into text. Resolving works from the inside out:
 * nested messages become strings first, then the look-up receives the outer key.
 */
#include "core/src/util/localized_message.h"

namespace orvane {

NestedMessage::NestedMessage(LocalizedMessage message)
    : message_(std::make_shared<const LocalizedMessage>(std::move(message))) {}

bool NestedMessage::operator==(const NestedMessage& other) const {
  // Copies share one pointer, so the deep comparison runs just for messages built separately.
  return message_ == other.message_ || *message_ == *other.message_;
}

LocalizedMessage LocalizedMessage::keyed(QString key, LocalizedArgs args) {
  LocalizedMessage message;
  message.messageKey = std::move(key);
  message.args = std::move(args);
  return message;
}

LocalizedMessage LocalizedMessage::literal(std::optional<QString> text) {
  LocalizedMessage message;
  message.literalText = std::move(text);
  return message;
}

QString LocalizedMessage::resolve(const LocalizedLookup& lookup) const {
  if (!messageKey)
    return literalText.value_or(QString());
  // Calling an empty std::function would throw, so the bare key stands in and the arguments go
  // unused.
  if (!lookup)
    return *messageKey;
  return lookup(*messageKey, resolvedArgs(lookup));
}

LocalizedArgs LocalizedMessage::resolvedArgs(const LocalizedLookup& lookup) const {
  LocalizedArgs resolved;
  for (auto it = args.cbegin(); it != args.cend(); ++it) {
    // Resolves recursively with the same look-up, so the result holds texts and numbers but no
    // NestedMessage.
    if (const auto* nested = std::get_if<NestedMessage>(&it.value()))
      resolved.insert(it.key(), nested->message().resolve(lookup));
    else
      resolved.insert(it.key(), it.value());
  }
  return resolved;
}

}  // namespace orvane
