/*
 * Shares chord printing, key codes and short builders among the shortcut tests. GoogleTest picks
 * up the printer by argument lookup, which is why it stands outside the inner namespace.
 */
#pragma once

#include <ostream>

#include "platform/src/hotkeys/binding_table.h"
#include "platform/src/hotkeys/chord_display.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {

// Failed expectations show chords as their diagnostic text.
inline void PrintTo(const Chord& chord, std::ostream* os) {
  *os << ChordDisplay::diagnosticDescription(chord).toStdString();
}

namespace shortcut_test {

using M = ModifierKey;
using I = ShortcutIntent;

// Virtual key codes the tests use by name.
inline constexpr std::int64_t kA = 0;
inline constexpr std::int64_t kK = 40;
inline constexpr std::int64_t kM = 46;
inline constexpr std::int64_t kSpace = 49;
// The codes from here on belong to modifier keys. The tests expect a keyed chord to be refused
// when its key is one of them, such as Command with code 54.
inline constexpr std::int64_t kRightCommand = 54;
inline constexpr std::int64_t kRightShift = 60;
inline constexpr std::int64_t kRightOption = 61;
inline constexpr std::int64_t kCapsLock = 57;
inline constexpr std::int64_t kFn = 63;

inline Chord keyed(std::int64_t code, ModifierSet modifiers) {
  return Chord::keyed(code, modifiers);
}

// Arguments go by position: voice, meeting, quick. An empty one leaves that slot without a chord.
inline BindingTable tableOf(std::optional<Chord> voice, std::optional<Chord> meeting,
                            std::optional<Chord> quick) {
  return {
      {voice, TriggerMode::toggle}, {meeting, TriggerMode::toggle}, {quick, TriggerMode::toggle}};
}

}  // namespace shortcut_test
}  // namespace orvane::platform
