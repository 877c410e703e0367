/*
 * Answers whether a chord belongs to the operating system by looking it up in one of two fixed
 * sets, one for macOS and one for the other platforms. The sets are built from key names grouped
 * by modifier combination and are then shared by reference for the rest of the run. A stored chord
 * is first turned into its registrable form and then takes the same path as a plain chord.
 */
#include "core/src/shortcuts/reserved_chords.h"

#include <QStringList>
#include <initializer_list>

namespace orvane {
namespace {

using M = HotkeyModifier;

// Gives "Digit0" to "Digit9", the W3C code names of the number row, for the groups that reserve
// all ten.
QStringList digits() {
  QStringList keys;
  for (int digit = 0; digit <= 9; ++digit)
    keys.append(QStringLiteral("Digit%1").arg(digit));
  return keys;
}

// Adds one chord per key, all with the same modifiers. A chord that is already in the set changes
// nothing.
void add(QSet<HotkeyChord>& set, HotkeyModifiers modifiers, const QStringList& keys) {
  for (const auto& key : keys)
    set.insert(HotkeyChord{key, modifiers});
}

// An entry covers just its own modifier set, so Control+KeyS and Control+Shift+KeyS are separate
// entries, while Control+Shift+KeyA stays free although Control+KeyA is taken.
QSet<HotkeyChord> buildOtherList() {
  QSet<HotkeyChord> set;
  add(set, {M::control},
      QStringList{"KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyH", "KeyI",
                  "KeyK", "KeyL", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS",
                  "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"} +
          digits() +
          QStringList{"Escape", "F4", "Insert", "Backspace", "Delete", "ArrowLeft", "ArrowRight",
                      "Home", "End", "Comma", "Period", "Minus", "Equal", "Tab", "PageUp",
                      "PageDown", "Pause", "Space"});
  add(set, {M::control, M::shift},
      {"Escape", "KeyZ", "ArrowLeft", "ArrowRight", "Home", "End", "KeyS", "Tab"});
  add(set, {M::control, M::alt}, {"Delete", "Tab"});
  add(set, {M::alt}, {"Escape", "Tab", "F4", "Space", "Enter", "ArrowLeft", "ArrowRight", "Home"});
  add(set, {M::alt, M::shift}, {"Tab"});
  // ShortcutBindability refuses Shift as the only modifier anyway; these entries matter to callers
  // that ask isReserved directly.
  add(set, {M::shift}, {"Insert", "Delete"});
  add(set, {M::meta, M::control},
      QStringList{"KeyD", "KeyC", "KeyF", "KeyQ", "KeyV", "ArrowLeft", "ArrowRight", "F4", "Enter",
                  "Space"} +
          digits());
  add(set, {M::meta, M::control, M::shift}, QStringList{"KeyB"} + digits());
  add(set, {M::meta, M::alt},
      QStringList{"KeyB", "KeyD", "KeyG", "KeyH", "KeyK", "KeyM", "KeyR", "KeyT", "Enter",
                  "ArrowUp", "ArrowDown"} +
          digits());
  return set;
}

QSet<HotkeyChord> buildMacList() {
  QSet<HotkeyChord> set;
  add(set, {M::meta},
      {"KeyA", "KeyS", "KeyZ", "KeyX", "KeyC", "KeyV", "KeyB", "KeyQ",  "KeyW",  "KeyT", "KeyO",
       "KeyU", "KeyI", "KeyP", "KeyN", "KeyM", "KeyF", "KeyH", "Comma", "Space", "Tab"});
  add(set, {M::meta, M::alt}, {"Space", "Escape"});
  add(set, {M::meta, M::shift}, {"Digit3", "Digit4", "Digit5", "KeyZ", "KeyQ"});
  add(set, {M::alt}, {"Backspace"});
  add(set, {M::control},
      {"KeyA", "KeyE", "KeyK", "KeyD", "KeyN", "KeyP", "ArrowLeft", "ArrowRight", "ArrowDown",
       "ArrowUp"});
  add(set, {M::control, M::meta}, {"KeyQ", "Space"});
  return set;
}

}  // namespace

const QSet<HotkeyChord>& ReservedChords::enumeratedFor(HostPlatform platform) {
  // The first call builds both sets, whichever platform is asked for. They live until the program
  // ends, so the returned reference stays valid.
  static const QSet<HotkeyChord> mac = buildMacList();
  static const QSet<HotkeyChord> other = buildOtherList();
  return platform == HostPlatform::macos ? mac : other;
}

bool ReservedChords::isReserved(const HotkeyChord& chord, HostPlatform platform) {
  // Matched by key alone, since the sets would otherwise need an entry for every modifier
  // combination.
  if (platform != HostPlatform::macos && chord.key == u"PrintScreen")
    return true;
  return enumeratedFor(platform).contains(chord);
}

bool ReservedChords::isReservedStored(const StoredChord& chord, HostPlatform platform) {
  const auto registrable = chord.asHotkeyChord();
  return registrable && isReserved(*registrable, platform);
}

}  // namespace orvane
