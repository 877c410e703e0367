#pragma once

#include <optional>

#include "bridge/src/channel/platform_event.h"
#include "engine/src/encodable_value.h"

namespace orvane {

// The typed event of one raw item of the event channel. None when the item is not a map or
// has no type word; a known word with an unusable payload, and every other word, gives an
// UnknownPlatformEvent that keeps the word. Never throws.
std::optional<PlatformEvent> decodePlatformEvent(const engine::EncodableValue& raw);

}  // namespace orvane
