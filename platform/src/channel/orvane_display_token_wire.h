#pragma once

#include <QString>
#include <cstdint>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// The wire maps of a chord's key-cap labels, one map per label, in the label's order:
// {"type": "literal", "text"}, {"type": "l10n", "key"}, {"type": "modifier", "modifier"} and
// {"type": "unresolved", "keyCode"}. The key-cap label type of the shortcut model maps each of
// its cases through these.
namespace display_token_wire {

engine::EncodableMap literal(const QString& text);
engine::EncodableMap localizationKey(const QString& key);
// `modifier` is one of "fn", "control", "option", "shift", "command".
engine::EncodableMap modifierSymbol(const QString& modifier);
engine::EncodableMap unresolved(std::int64_t keyCode);

}  // namespace display_token_wire

}  // namespace orvane::platform
