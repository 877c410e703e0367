#pragma once

#include <QHash>
#include <QList>
#include <QVector>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/src/keys/modifier_set.h"

typedef struct _XDisplay Display;

namespace orvane::platform {

// The modifier a key symbol holds down: Shift, Control, Alt (and Meta) or Super (and Hyper).
// Nothing for every other symbol, the level shifts included: ISO_Level3_Shift (AltGr) and
// Mode_switch choose the characters of the next keys, they are not Alt.
std::optional<ModifierKey> modifierOfKeysym(unsigned long keysym);

// The server's keyboard as the keyboard edge reads it:
// - each keycode's virtual key code, from its XKB key name, so a key keeps its code (and a
//   right-Alt tap stays a right-Alt tap) whatever the layout makes of it;
// - the modifier each key holds in each layout group, from the symbol the layout gives it and
//   the server's modifier map: on a German layout the right Alt key is AltGr and holds none;
// - the modifier bits that a grab of a chord asks for, and the lock bits it must ignore.
struct X11Keymap {
  static constexpr int kGroups = 4;

  struct Masks {
    unsigned control = 0;
    unsigned option = 0;
    unsigned shift = 0;
    unsigned command = 0;
    QVector<unsigned> lockVariants;  // every combination of the lock modifiers, 0 first
    bool operator==(const Masks&) const = default;
  };

  QHash<std::uint32_t, std::int64_t> virtualCodes;               // X keycode -> virtual key code
  QHash<std::int64_t, QList<std::uint32_t>> keycodes;            // virtual key code -> X keycodes
  std::array<QHash<std::uint32_t, ModifierKey>, kGroups> holds;  // per group: keycode -> held
  Masks masks;

  bool operator==(const X11Keymap&) const = default;

  // Reads the keymap of the core keyboard; without XKB key names it has no codes (and the
  // default masks).
  static X11Keymap read(Display* display);

  // The modifier `keycode` holds in layout group `group` (0 to 3), if any.
  std::optional<ModifierKey> heldBy(std::uint32_t keycode, int group) const;
  // The grab modifier bits of a set of modifiers (Fn has none).
  unsigned maskFor(ModifierSet modifiers) const;
};

}  // namespace orvane::platform
