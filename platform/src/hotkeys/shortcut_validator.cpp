/*
 * Runs the checks that apply to any shape first, then those for the chord's own shape. Fn with
 * Space and modifier combos are decided entirely here, while other shapes that pass the checks
 * still need the binding store's consent.
 */
#include "platform/src/hotkeys/shortcut_validator.h"

#include "platform/src/hotkeys/shortcut_binding_store.h"

namespace orvane::platform {
namespace {

using Kind = ShortcutValidationErrorKind;

// Shift and Fn are left out, so a key held with Shift alone gets `needsModifier`.
constexpr ModifierSet kKeyedChordModifiers{ModifierKey::command, ModifierKey::option,
                                           ModifierKey::control};

std::optional<ShortcutValidationError> bindableOr(const Chord& chord,
                                                  const ShortcutPolicy& policy) {
  if (ShortcutBindingStore::isBindable(chord, policy))
    return std::nullopt;
  // The store answers just yes or no, so its refusal carries no finer reason.
  return ShortcutValidationError::of(Kind::unsupportedKey);
}

}  // namespace

std::optional<ShortcutValidationError> ShortcutValidator::validate(const Chord& chord,
                                                                   ShortcutIntent intent,
                                                                   const BindingTable& table,
                                                                   const ShortcutPolicy& policy) {
  if (chord.kind() == ChordKind::keyed && policy.reservedKeyedChords.contains(chord))
    return ShortcutValidationError::reserved(chord);

  for (const auto other : wireValues<ShortcutIntent>()) {
    // The intent's own entry is skipped, so binding it again to the chord it already has is no
    // conflict.
    if (other != intent && table[other].chord == chord)
      return ShortcutValidationError::of(Kind::alreadyInUse);
  }

  // Must precede the switch: as a keyed chord holding just Fn it would otherwise fail with
  // `needsModifier`.
  if (chord == Chord::fnSpace()) {
    if (policy.allowsFn)
      return std::nullopt;
    return ShortcutValidationError::of(Kind::unsupportedKey);
  }

  const ModifierSet modifiers = chord.modifiers();
  switch (chord.kind()) {
    case ChordKind::modifierCombo:
      if (modifiers.size() > policy.maxKeys)
        return ShortcutValidationError::of(Kind::tooManyKeys);
      if (modifiers.contains(ModifierKey::fn) || modifiers.size() < 2)
        return ShortcutValidationError::of(Kind::unsupportedKey);
      return std::nullopt;
    case ChordKind::keyed:
      if (!modifiers.intersects(kKeyedChordModifiers))
        return ShortcutValidationError::of(Kind::needsModifier);
      // The key takes one place: with `maxKeys` 3, two modifiers pass and three are too many.
      if (modifiers.size() > policy.maxKeys - 1)
        return ShortcutValidationError::of(Kind::tooManyKeys);
      return bindableOr(chord, policy);
    case ChordKind::modifierOnly:
    case ChordKind::singleModifier:
      break;
  }
  return bindableOr(chord, policy);
}

}  // namespace orvane::platform
