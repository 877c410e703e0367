#pragma once

#include <QList>
#include <QtGlobal>
#include <cstdint>

#include "platform/src/keys/modifier_set.h"

namespace orvane::platform {

// The shape of a chord.
enum class ChordKind {
  modifierOnly,    // the plain modifiers of a set pressed alone (Fn, Fn with Shift)
  singleModifier,  // one particular sided modifier key pressed and released alone
  modifierCombo,   // two or more plain modifiers pressed and released together, either side
  keyed,           // a key pressed while exactly these modifiers are held
};

// A gesture of the keyboard. Built only through the factories, so that fields a kind does not
// use stay zero and equality compares kind and payload.
class Chord {
 public:
  static constexpr Chord modifierOnly(ModifierSet modifiers) {
    return Chord(ChordKind::modifierOnly, 0, modifiers);
  }
  static constexpr Chord singleModifier(std::int64_t keyCode) {
    return Chord(ChordKind::singleModifier, keyCode, {});
  }
  static constexpr Chord modifierCombo(ModifierSet modifiers) {
    return Chord(ChordKind::modifierCombo, 0, modifiers);
  }
  static constexpr Chord keyed(std::int64_t keyCode, ModifierSet modifiers) {
    return Chord(ChordKind::keyed, keyCode, modifiers);
  }

  // The presets (49 is Space).
  static constexpr Chord fnAlone() { return modifierOnly({ModifierKey::fn}); }
  static constexpr Chord fnSpace() { return keyed(49, {ModifierKey::fn}); }
  static constexpr Chord fnShift() { return modifierOnly({ModifierKey::fn, ModifierKey::shift}); }
  static constexpr Chord optionSpace() { return keyed(49, {ModifierKey::option}); }
  static constexpr Chord optionShiftSpace() {
    return keyed(49, {ModifierKey::option, ModifierKey::shift});
  }

  constexpr ChordKind kind() const { return kind_; }
  // The key of a keyed chord, the sided key of a single-modifier chord; 0 otherwise.
  constexpr std::int64_t keyCode() const { return keyCode_; }
  // The modifiers of a modifier-only, modifier-combo or keyed chord; empty otherwise.
  constexpr ModifierSet modifiers() const { return modifiers_; }

  // True for a modifier-only or keyed chord whose set holds Fn.
  constexpr bool involvesFn() const {
    return (kind_ == ChordKind::modifierOnly || kind_ == ChordKind::keyed) &&
           modifiers_.contains(ModifierKey::fn);
  }

  // The members of a set in display order: fn, control, option, shift, command.
  static QList<ModifierKey> orderedModifiers(ModifierSet modifiers) { return modifiers.toList(); }

  friend constexpr bool operator==(const Chord&, const Chord&) = default;

 private:
  constexpr Chord(ChordKind kind, std::int64_t keyCode, ModifierSet modifiers)
      : kind_(kind), keyCode_(keyCode), modifiers_(modifiers) {}

  ChordKind kind_;
  std::int64_t keyCode_;
  ModifierSet modifiers_;
};

inline size_t qHash(const Chord& chord, size_t seed = 0) {
  return qHashMulti(seed, static_cast<int>(chord.kind()), chord.keyCode(),
                    chord.modifiers().mask());
}

}  // namespace orvane::platform

namespace orvane {

template <>
struct WireNames<platform::ChordKind> {
  static constexpr std::string_view type = "ChordKind";
  static constexpr auto table = std::to_array<WireName<platform::ChordKind>>({
      {platform::ChordKind::modifierOnly, "modifierOnly"},
      {platform::ChordKind::singleModifier, "singleModifier"},
      {platform::ChordKind::modifierCombo, "modifierCombo"},
      {platform::ChordKind::keyed, "keyed"},
  });
};

}  // namespace orvane
