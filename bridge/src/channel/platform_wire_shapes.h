#pragma once

#include <optional>

#include "bridge/src/channel/host_kind.h"
#include "bridge/src/channel/updater_state.h"
#include "core/src/ports/foreground_app.h"
#include "core/src/ports/text_delivery_result.h"
#include "engine/src/encodable_value.h"

// Readers of the native side's answer and event shapes; total, like the basic readers.
namespace orvane::wire {

// None unless the value is a map.
std::optional<ForegroundApp> foregroundAppFromWire(const engine::EncodableValue& value);
// "appId" (none when empty), "name", "isConsole"; other keys are ignored.
ForegroundApp foregroundAppFromMap(const engine::EncodableMap& map);
// "outcome" when it is exactly one of the four words, else `failed`.
TextDeliveryResult textDeliveryResultFromWire(const engine::EncodableMap& map);
UpdaterState updaterStateFromWire(const engine::EncodableMap& map);
// `devHost` only for exactly "devHost".
HostKind hostKindFromWire(const engine::EncodableValue& value);

}  // namespace orvane::wire
