/*
 * Answers grab requests from what the test sets in heldElsewhere and keyboardTaken, and keeps the
 * resulting grabs in public fields.
 */
#pragma once

#include <QSet>

#include "platform/src/os/keyboard_grabs.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// Grabs as a test arranges them: chords another client holds, a keyboard that is taken.
class FakeKeyboardGrabs final : public KeyboardGrabs, public InMemoryStandIn {
 public:
  QList<ChordGrabResult> grabChords(const QList<Chord>& chords) override {
    // Each call replaces the earlier set: grabbing two chords and then a third leaves only the
    // third.
    grabbed.clear();
    QList<ChordGrabResult> results;
    for (const Chord& chord : chords) {
      const bool conflict = heldElsewhere.contains(chord);
      if (!conflict)
        grabbed << chord;
      // One result per chord, in the order given; a conflict does not stop the chords after it.
      results << (conflict ? ChordGrabResult::conflict : ChordGrabResult::grabbed);
    }
    return results;
  }
  void releaseChords() override { grabbed.clear(); }
  bool grabKeyboard() override {
    keyboardGrabbed = !keyboardTaken;
    return keyboardGrabbed;
  }
  void releaseKeyboard() override { keyboardGrabbed = false; }

  QSet<Chord> heldElsewhere;
  bool keyboardTaken = false;
  QList<Chord> grabbed;
  bool keyboardGrabbed = false;
};

}  // namespace orvane::platform
