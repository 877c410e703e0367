/*
 * Applies the platform's binding rules to a stored chord, from its shape over key and modifiers to
 * the list of reserved chords. The limits come from small per-platform methods, so changing one of
 * them changes what isBindable accepts.
 */
#include "core/src/shortcuts/shortcut_bindability.h"

#include "core/src/shortcuts/reserved_chords.h"
#include "core/src/shortcuts/shortcut_keyspace.h"

namespace orvane {

using M = HotkeyModifier;

HotkeyModifiers ShortcutBindability::requiredModifiers(HostPlatform platform) {
  return platform == HostPlatform::macos ? HotkeyModifiers{M::meta, M::alt, M::control}
                                         : HotkeyModifiers{M::control, M::alt};
}

int ShortcutBindability::maxModifiers(HostPlatform platform) {
  return platform == HostPlatform::macos ? 2 : 3;
}

bool ShortcutBindability::allowsRightAltTap(HostPlatform platform) {
  return platform != HostPlatform::macos;
}

bool ShortcutBindability::isBindable(const StoredChord& chord, HostPlatform platform) {
  // Has to come first: the tap is built without modifiers, and the check for an empty modifier set
  // below would refuse it.
  if (allowsRightAltTap(platform) && chord.isRightAltTap())
    return true;
  if (chord.kind != ChordKind::keyed)
    return false;
  if (!ShortcutKeyspace::isLegalKey(chord.key) || chord.key == u"CapsLock")
    return false;
  // Control+Alt+Shift passes with 3 outside macOS, but exceeds the limit of 2 on macOS.
  if (chord.modifiers.isEmpty() || chord.modifiers.size() > maxModifiers(platform))
    return false;
  // One shared bit is enough. Shift+Meta outside macOS shares none with Control and Alt and is
  // refused.
  if ((chord.modifiers.mask() & requiredModifiers(platform).mask()) == 0)
    return false;
  // Alt+F4 passes both modifier rules outside macOS and is refused only here.
  return !ReservedChords::isReservedStored(chord, platform);
}

bool ShortcutBindability::warnsAboutAltGr(const StoredChord& chord, HostPlatform platform) {
  return platform != HostPlatform::macos && chord.modifiers.contains(M::control) &&
         chord.modifiers.contains(M::alt);
}

}  // namespace orvane
