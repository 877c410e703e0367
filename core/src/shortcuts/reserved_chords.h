#pragma once

#include <QSet>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/hotkey_chord.h"
#include "core/src/shortcuts/stored_chord.h"

namespace orvane {

// The chords the operating system keeps for itself: one list for macOS (41 chords) and one for
// every other platform (124 chords), where every chord on "PrintScreen" is reserved as well.
class ReservedChords {
 public:
  static bool isReserved(const HotkeyChord& chord, HostPlatform platform);
  // False for a chord without a registrable form.
  static bool isReservedStored(const StoredChord& chord, HostPlatform platform);
  static const QSet<HotkeyChord>& enumeratedFor(HostPlatform platform);
};

}  // namespace orvane
