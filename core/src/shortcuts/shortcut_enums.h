#pragma once

#include <QStringView>
#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// What a global shortcut triggers. Every per-intent loop runs in this order.
enum class ShortcutIntent { voiceInput, meeting, quickCapture };

// How a shortcut triggers. Stored and shown, never acted on: every trigger is handled alike.
// `toggle` is the default wherever a mode is missing or unreadable.
enum class TriggerMode { toggle, hold };

// Modifier of a chord; wherever a modifier list is written, it is written in this order.
enum class HotkeyModifier { control, alt, shift, meta };

// The shape of a stored chord. Only `keyed` chords can be registered or bound in the
// application-owned table; the other shapes are kept when read.
enum class ChordKind { keyed, modifierOnly, singleModifier, modifierCombo };

// The state of the global hot-key service as a whole.
enum class HotkeyRuntimeState {
  running,
  partial,
  blocked,
  notNeeded,
  disabledKillSwitch,
  disabledThisLaunch,
};

// Why a chord may not enter the application-owned binding table.
enum class ShortcutValidationError {
  reserved,
  alreadyInUse,
  needsModifier,
  tooManyKeys,
  unsupportedKey,
  unsupportedShape,
  keyboardBusy,  // a capture found the keyboard held by another client
};

// Where the current binding table came from; compared by position.
enum class ShortcutBindingOrigin { seeded, stored, storedWithIssues, recoveredFromCorruption };

// Why the native shortcuts are or are not working.
enum class NativeShortcutHealthReason {
  ok,
  noBindings,
  killSwitch,
  disabledThisLaunch,
  permissionRevoked,
  tapDropped,
  capturing,
};

// Why the native table refused a chord.
enum class NativeShortcutError {
  reserved,
  alreadyInUse,
  needsModifier,
  tooManyKeys,
  leftRightMixed,
  unsupportedFnCombination,
  unsupportedKey,
  staleRef,
};

// How one key cap is drawn.
enum class KeyCapTokenKind { modifier, literal, l10n, unresolved };

// The health reason named by `word`; an unknown or absent word reads as `ok`.
NativeShortcutHealthReason nativeShortcutHealthReasonFromWire(QStringView word);

template <>
struct WireNames<ShortcutIntent> {
  static constexpr std::string_view type = "ShortcutIntent";
  static constexpr auto table = std::to_array<WireName<ShortcutIntent>>({
      {ShortcutIntent::voiceInput, "voiceInput"},
      {ShortcutIntent::meeting, "meeting"},
      {ShortcutIntent::quickCapture, "quickCapture"},
  });
};

template <>
struct WireNames<TriggerMode> {
  static constexpr std::string_view type = "TriggerMode";
  static constexpr auto table = std::to_array<WireName<TriggerMode>>({
      {TriggerMode::toggle, "toggle"},
      {TriggerMode::hold, "hold"},
  });
};

template <>
struct WireNames<HotkeyModifier> {
  static constexpr std::string_view type = "HotkeyModifier";
  static constexpr auto table = std::to_array<WireName<HotkeyModifier>>({
      {HotkeyModifier::control, "control"},
      {HotkeyModifier::alt, "alt"},
      {HotkeyModifier::shift, "shift"},
      {HotkeyModifier::meta, "meta"},
  });
};

template <>
struct WireNames<ChordKind> {
  static constexpr std::string_view type = "ChordKind";
  static constexpr auto table = std::to_array<WireName<ChordKind>>({
      {ChordKind::keyed, "keyed"},
      {ChordKind::modifierOnly, "modifierOnly"},
      {ChordKind::singleModifier, "singleModifier"},
      {ChordKind::modifierCombo, "modifierCombo"},
  });
};

template <>
struct WireNames<HotkeyRuntimeState> {
  static constexpr std::string_view type = "HotkeyRuntimeState";
  static constexpr auto table = std::to_array<WireName<HotkeyRuntimeState>>({
      {HotkeyRuntimeState::running, "running"},
      {HotkeyRuntimeState::partial, "partial"},
      {HotkeyRuntimeState::blocked, "blocked"},
      {HotkeyRuntimeState::notNeeded, "notNeeded"},
      {HotkeyRuntimeState::disabledKillSwitch, "disabledKillSwitch"},
      {HotkeyRuntimeState::disabledThisLaunch, "disabledThisLaunch"},
  });
};

template <>
struct WireNames<ShortcutValidationError> {
  static constexpr std::string_view type = "ShortcutValidationError";
  static constexpr auto table = std::to_array<WireName<ShortcutValidationError>>({
      {ShortcutValidationError::reserved, "reserved"},
      {ShortcutValidationError::alreadyInUse, "alreadyInUse"},
      {ShortcutValidationError::needsModifier, "needsModifier"},
      {ShortcutValidationError::tooManyKeys, "tooManyKeys"},
      {ShortcutValidationError::unsupportedKey, "unsupportedKey"},
      {ShortcutValidationError::unsupportedShape, "unsupportedShape"},
      {ShortcutValidationError::keyboardBusy, "keyboardBusy"},
  });
};

template <>
struct WireNames<ShortcutBindingOrigin> {
  static constexpr std::string_view type = "ShortcutBindingOrigin";
  static constexpr auto table = std::to_array<WireName<ShortcutBindingOrigin>>({
      {ShortcutBindingOrigin::seeded, "seeded"},
      {ShortcutBindingOrigin::stored, "stored"},
      {ShortcutBindingOrigin::storedWithIssues, "storedWithIssues"},
      {ShortcutBindingOrigin::recoveredFromCorruption, "recoveredFromCorruption"},
  });
};

template <>
struct WireNames<NativeShortcutHealthReason> {
  static constexpr std::string_view type = "NativeShortcutHealthReason";
  static constexpr auto table = std::to_array<WireName<NativeShortcutHealthReason>>({
      {NativeShortcutHealthReason::ok, "ok"},
      {NativeShortcutHealthReason::noBindings, "noBindings"},
      {NativeShortcutHealthReason::killSwitch, "killSwitch"},
      {NativeShortcutHealthReason::disabledThisLaunch, "disabledThisLaunch"},
      {NativeShortcutHealthReason::permissionRevoked, "permissionRevoked"},
      {NativeShortcutHealthReason::tapDropped, "tapDropped"},
      {NativeShortcutHealthReason::capturing, "capturing"},
  });
};

template <>
struct WireNames<NativeShortcutError> {
  static constexpr std::string_view type = "NativeShortcutError";
  static constexpr auto table = std::to_array<WireName<NativeShortcutError>>({
      {NativeShortcutError::reserved, "reserved"},
      {NativeShortcutError::alreadyInUse, "alreadyInUse"},
      {NativeShortcutError::needsModifier, "needsModifier"},
      {NativeShortcutError::tooManyKeys, "tooManyKeys"},
      {NativeShortcutError::leftRightMixed, "leftRightMixed"},
      {NativeShortcutError::unsupportedFnCombination, "unsupportedFnCombination"},
      {NativeShortcutError::unsupportedKey, "unsupportedKey"},
      {NativeShortcutError::staleRef, "staleRef"},
  });
};

template <>
struct WireNames<KeyCapTokenKind> {
  static constexpr std::string_view type = "KeyCapTokenKind";
  static constexpr auto table = std::to_array<WireName<KeyCapTokenKind>>({
      {KeyCapTokenKind::modifier, "modifier"},
      {KeyCapTokenKind::literal, "literal"},
      {KeyCapTokenKind::l10n, "l10n"},
      {KeyCapTokenKind::unresolved, "unresolved"},
  });
};

}  // namespace orvane
