#pragma once

#include <optional>

#include "platform/src/keys/chord.h"

namespace orvane::platform {

// Why a chord may not be bound. The kinds are reported by name, in this order.
enum class ShortcutValidationErrorKind {
  reserved,                  // a reserved keyed chord; `reservedChord` is the member that matched
  alreadyInUse,              // another intent has an equal chord
  needsModifier,             // a keyed chord without Command, Option or Control
  tooManyKeys,               // more keys than the policy allows
  leftRightMixed,            // both sides of one modifier in a modifier-only gesture (capture)
  unsupportedFnCombination,  // Fn held with a key other than Space (capture)
  unsupportedKey,            // any other shape that cannot be bound
};

struct ShortcutValidationError {
  ShortcutValidationErrorKind kind = ShortcutValidationErrorKind::unsupportedKey;
  std::optional<Chord> reservedChord;  // set for `reserved` only

  static ShortcutValidationError reserved(const Chord& chord) {
    return {ShortcutValidationErrorKind::reserved, chord};
  }
  static ShortcutValidationError of(ShortcutValidationErrorKind kind) { return {kind, {}}; }

  bool operator==(const ShortcutValidationError&) const = default;
};

}  // namespace orvane::platform

namespace orvane {

template <>
struct WireNames<platform::ShortcutValidationErrorKind> {
  static constexpr std::string_view type = "ShortcutValidationError";
  static constexpr auto table = std::to_array<WireName<platform::ShortcutValidationErrorKind>>({
      {platform::ShortcutValidationErrorKind::reserved, "reserved"},
      {platform::ShortcutValidationErrorKind::alreadyInUse, "alreadyInUse"},
      {platform::ShortcutValidationErrorKind::needsModifier, "needsModifier"},
      {platform::ShortcutValidationErrorKind::tooManyKeys, "tooManyKeys"},
      {platform::ShortcutValidationErrorKind::leftRightMixed, "leftRightMixed"},
      {platform::ShortcutValidationErrorKind::unsupportedFnCombination, "unsupportedFnCombination"},
      {platform::ShortcutValidationErrorKind::unsupportedKey, "unsupportedKey"},
  });
};

}  // namespace orvane
