/*
 * Tests a chord against rules in a fixed order and stops at the first one broken, so the order
 * decides which message the user sees. The platform sets the reserved chords and modifier limits,
 * the table supplies the bindings to compare with, and neither is changed.
 */
#include "core/src/shortcuts/shortcut_validator.h"

#include "core/src/shortcuts/reserved_chords.h"
#include "core/src/shortcuts/shortcut_bindability.h"

namespace orvane {

std::optional<ShortcutValidationFailure> ShortcutValidator::validate(const StoredChord& chord,
                                                                     ShortcutIntent intent,
                                                                     HostPlatform platform,
                                                                     const BindingTable& table) {
  const auto failure = [platform](ShortcutValidationError error,
                                  std::optional<QString> reason = std::nullopt) {
    return ShortcutValidationFailure{error, std::move(reason), platform};
  };

  if (chord.kind != ChordKind::keyed || !chord.key)
    return failure(ShortcutValidationError::unsupportedShape);
  if (ReservedChords::isReservedStored(chord, platform))
    return failure(ShortcutValidationError::reserved, chord.displayName(platform));
  // The intent's own entry is skipped, so confirming the chord it already has is not a clash.
  for (const auto other : wireValues<ShortcutIntent>()) {
    if (other != intent && table[other].chord == chord)
      return failure(ShortcutValidationError::alreadyInUse);
  }
  // The tap carries no modifiers, so the next rule would refuse it without this exemption.
  const bool rightAltTap =
      ShortcutBindability::allowsRightAltTap(platform) && chord.isRightAltTap();
  const auto required = ShortcutBindability::requiredModifiers(platform);
  // One shared bit is enough: where control and alt are required, either alone passes.
  if (!rightAltTap && (chord.modifiers.mask() & required.mask()) == 0)
    return failure(ShortcutValidationError::needsModifier);
  // Counts modifiers only; the key itself is not included in the limit.
  if (chord.modifiers.size() > ShortcutBindability::maxModifiers(platform))
    return failure(ShortcutValidationError::tooManyKeys);
  if (!ShortcutBindability::isBindable(chord, platform))
    return failure(ShortcutValidationError::unsupportedKey);
  return std::nullopt;
}

}  // namespace orvane
