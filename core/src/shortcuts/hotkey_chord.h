#pragma once

#include <QHashFunctions>
#include <QString>
#include <cstddef>
#include <functional>

#include "core/src/shortcuts/hotkey_modifiers.h"

namespace orvane {

// A keyed chord as registered with the hot-key port: a key identifier of the "w3c-code"
// keyspace ("KeyM", "Space", "AltRight") and the modifiers held with it. Two chords are equal
// when their keys are equal and their modifier sets hold the same members.
struct HotkeyChord {
  QString key;
  HotkeyModifiers modifiers;

  bool operator==(const HotkeyChord&) const = default;

  // The modifier names joined by "+", then "+" and the key: "control+alt+KeyK". A chord
  // without modifiers therefore begins with "+" ("+AltRight").
  QString toString() const;
};

// Combines the key with the modifiers' bit mask, so it does not depend on modifier order.
inline size_t qHash(const HotkeyChord& chord, size_t seed = 0) noexcept {
  return qHashMulti(seed, chord.key, chord.modifiers.mask());
}

}  // namespace orvane

template <>
struct std::hash<orvane::HotkeyChord> {
  size_t operator()(const orvane::HotkeyChord& chord) const noexcept {
    return orvane::qHash(chord);
  }
};
