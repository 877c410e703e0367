#pragma once

#include <QList>

#include "platform/src/keys/chord.h"

namespace orvane::platform {

// How a grab of one chord went.
enum class ChordGrabResult {
  grabbed,
  conflict,     // another client of the session holds the chord
  unavailable,  // the chord cannot be grabbed here (no key for it, no connection)
};

// Swallowing on a keyboard that is only observed: the chords whose keys must not reach the
// focused application, and the whole keyboard while a chord is captured. Triggers never come
// from here; the keyboard tap reports them.
class KeyboardGrabs {
 public:
  virtual ~KeyboardGrabs() = default;

  // Replaces every chord grab by grabs of `chords` (keyed chords; others are ignored), one
  // result per chord in order. A chord that is not grabbed is not swallowed.
  virtual QList<ChordGrabResult> grabChords(const QList<Chord>& chords) = 0;
  virtual void releaseChords() = 0;
  // Takes the whole keyboard; false when another client holds it.
  virtual bool grabKeyboard() = 0;
  virtual void releaseKeyboard() = 0;
};

}  // namespace orvane::platform
