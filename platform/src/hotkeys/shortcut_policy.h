#pragma once

#include <QSet>

#include "platform/src/keys/chord.h"

namespace orvane::platform {

// The limits every chord bound on the native side obeys.
struct ShortcutPolicy {
  int maxKeys = 3;                  // keys a chord may hold, each modifier and the key counted
  QSet<Chord> reservedKeyedChords;  // keyed chords that belong to the system
  bool allowsFn = true;  // whether Fn alone, Fn with Shift and Fn with Space may be bound

  // Three keys, the system's reserved keyed chords, Fn chords allowed.
  static const ShortcutPolicy& macOSDefault();
  // Four keys (three modifiers and the key), no reserved chords of its own (the application
  // refuses its reserved chords before asking), no Fn: X never delivers it.
  static const ShortcutPolicy& linuxDefault();

  bool operator==(const ShortcutPolicy&) const = default;
};

}  // namespace orvane::platform
