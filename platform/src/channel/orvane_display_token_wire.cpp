/*
 * Builds the wire map of one key-cap label, with one function for each kind; a map holds the kind
 * under "type" and one further entry whose key depends on that kind.
 */
#include "platform/src/channel/orvane_display_token_wire.h"

namespace orvane::platform::display_token_wire {

namespace {
const QString kType = QStringLiteral("type");
}  // namespace

engine::EncodableMap literal(const QString& text) {
  return {{kType, "literal"}, {QStringLiteral("text"), text}};
}

engine::EncodableMap localizationKey(const QString& key) {
  return {{kType, "l10n"}, {QStringLiteral("key"), key}};
}

engine::EncodableMap modifierSymbol(const QString& modifier) {
  return {{kType, "modifier"}, {QStringLiteral("modifier"), modifier}};
}

engine::EncodableMap unresolved(std::int64_t keyCode) {
  return {{kType, "unresolved"}, {QStringLiteral("keyCode"), keyCode}};
}

}  // namespace orvane::platform::display_token_wire
