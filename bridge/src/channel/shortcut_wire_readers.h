#pragma once

#include <QList>
#include <optional>

#include "core/src/ports/hotkey_port.h"
#include "core/src/shortcuts/hotkey_modifiers.h"
#include "core/src/shortcuts/key_cap_token.h"
#include "core/src/shortcuts/native_capture_event.h"
#include "core/src/shortcuts/native_preset_option.h"
#include "core/src/shortcuts/native_set_chord_result.h"
#include "core/src/shortcuts/native_shortcut_binding.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "engine/src/encodable_value.h"

// Readers of the shortcut shapes of the native side; total, like the basic readers.
namespace orvane::wire {

// The tokens of the list's elements that keyCapTokenFromWire accepts; empty for a non-list.
QList<KeyCapToken> keyCapTokensFromWire(const engine::EncodableValue& value);
// By "type": "modifier", "literal" and "l10n" need a non-empty "modifier", "text" or "key";
// "unresolved" needs an integer "keyCode" that fits a key code. Anything else is none.
std::optional<KeyCapToken> keyCapTokenFromWire(const engine::EncodableValue& value);
NativeShortcutBinding nativeShortcutBindingFromWire(const engine::EncodableMap& map);
// The origin named exactly by the value, else `stored`.
ShortcutBindingOrigin shortcutBindingOriginFromWire(const engine::EncodableValue& value);
// Every intent has a binding and a health flag, missing ones unbound and unhealthy.
NativeShortcutState nativeShortcutStateFromWire(const engine::EncodableMap& map);
// Options without a reference are skipped.
QList<NativePresetOption> nativePresetOptionsFromWire(const engine::EncodableMap& map);
NativeSetChordResult nativeSetChordResultFromWire(const engine::EncodableMap& map);
// The set of "control", "alt", "shift", "meta" in a list; empty for a non-list.
HotkeyModifiers hotkeyModifiersFromWire(const engine::EncodableValue& value);
// Each intent's flag; a missing intent is false.
HotkeyHealth hotkeyHealthFromMap(const engine::EncodableMap& map);
// A committed or rejected capture of the native table, or none when the map is neither.
std::optional<NativeCaptureEvent> nativeCaptureOutcomeFromWire(const engine::EncodableMap& map);

}  // namespace orvane::wire
