/*
 * Builds a snapshot of the X server's core keyboard map and answers questions about it. One pass
 * matches XKB key names with the engine's virtual key codes in both directions. A second pass over
 * the modifier map records which modifier each key holds in each layout group and which modifier
 * bits the grabs must ask for. The result is a plain value that keeps no link to the server's
 * data, so a changed mapping needs a new read. When the server's map cannot be had, the tables
 * stay empty but the masks still get their conventional values.
 */
#include "platform/src/os/x11/x11_keymap.h"

#include <QString>
#include <bit>
#include <cstring>

#include "platform/src/keys/key_table.h"

// Xlib last: its macros would rename words in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace orvane::platform {

namespace {

// The symbols whose modifier bit a grab of each modifier asks for, best first: Alt before Meta,
// Super before Hyper.
struct MaskSource {
  ModifierKey kind;
  std::array<KeySym, 4> symbols;
  // Used when no key bound to a modifier bit carries one of the symbols.
  unsigned fallback;
};
const std::array<MaskSource, 4> kMaskSources{{
    {ModifierKey::control, {XK_Control_L, XK_Control_R, NoSymbol, NoSymbol}, ControlMask},
    {ModifierKey::option, {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R}, Mod1Mask},
    {ModifierKey::shift, {XK_Shift_L, XK_Shift_R, NoSymbol, NoSymbol}, ShiftMask},
    {ModifierKey::command, {XK_Super_L, XK_Super_R, XK_Hyper_L, XK_Hyper_R}, Mod4Mask},
}};

// The group a key uses when the keyboard is in `group`: a key with fewer groups wraps, clamps
// or redirects the group as the keymap says.
int effectiveGroup(XkbDescPtr keyboard, int keycode, int group) {
  const int count = XkbKeyNumGroups(keyboard, keycode);
  // A key without groups has no symbols at all; -1 keeps the caller from indexing into them.
  if (count <= 0)
    return -1;
  if (group < count)
    return group;
  const unsigned char info = XkbKeyGroupInfo(keyboard, keycode);
  switch (XkbOutOfRangeGroupAction(info)) {
    case XkbClampIntoRange:
      return count - 1;
    case XkbRedirectIntoRange: {
      const int target = XkbOutOfRangeGroupNumber(info);
      // The redirect target comes from the keymap and may itself be out of range for this key, so
      // it falls back to the first group.
      return target < count ? target : 0;
    }
    // Wrapping: group 3 on a key with two groups gives 3 % 2 = 1.
    default:
      return group % count;
  }
}

// The symbol of a key's first level in `group`.
KeySym firstLevelSymbol(XkbDescPtr keyboard, int keycode, int group) {
  const int effective = effectiveGroup(keyboard, keycode, group);
  if (effective < 0 || XkbKeyGroupsWidth(keyboard, keycode) < 1)
    return NoSymbol;
  return XkbKeySymEntry(keyboard, keycode, 0, effective);
}

// A key may be bound to several modifiers; one bit is kept, so 0b1100 gives 0b0100.
unsigned lowestBit(unsigned bits) {
  return bits == 0 ? 0 : 1u << std::countr_zero(bits);
}

}  // namespace

// Meta counts as option and Hyper as command. ISO_Level3_Shift, the usual AltGr symbol, is not
// listed, so AltGr is no modifier here.
std::optional<ModifierKey> modifierOfKeysym(unsigned long keysym) {
  switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
      return ModifierKey::shift;
    case XK_Control_L:
    case XK_Control_R:
      return ModifierKey::control;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return ModifierKey::option;
    case XK_Super_L:
    case XK_Super_R:
    case XK_Hyper_L:
    case XK_Hyper_R:
      return ModifierKey::command;
    default:
      return std::nullopt;
  }
}

std::optional<ModifierKey> X11Keymap::heldBy(std::uint32_t keycode, int group) const {
  // A group outside the table is read as the first one, which keeps the index in range.
  const auto& held = holds[static_cast<std::size_t>(group >= 0 && group < kGroups ? group : 0)];
  const auto found = held.constFind(keycode);
  if (found == held.cend())
    return std::nullopt;
  return *found;
}

// Other members of the set, such as fn, add no bit.
unsigned X11Keymap::maskFor(ModifierSet modifiers) const {
  unsigned mask = 0;
  if (modifiers.contains(ModifierKey::control))
    mask |= masks.control;
  if (modifiers.contains(ModifierKey::option))
    mask |= masks.option;
  if (modifiers.contains(ModifierKey::shift))
    mask |= masks.shift;
  if (modifiers.contains(ModifierKey::command))
    mask |= masks.command;
  return mask;
}

X11Keymap X11Keymap::read(Display* display) {
  X11Keymap keymap;
  XkbDescPtr keyboard =
      XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
  // Names are fetched into the same description as the map. If that fails, only the key code
  // tables stay empty; the modifier pass below still runs.
  const bool named = keyboard != nullptr &&
                     XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success &&
                     keyboard->names != nullptr && keyboard->names->keys != nullptr;
  if (named) {
    for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code; ++keycode) {
      // A key name is four characters, not always terminated.
      char name[XkbKeyNameLength + 1] = {};
      std::memcpy(name, keyboard->names->keys[keycode].name, XkbKeyNameLength);
      const QString keyName = QString::fromLatin1(name, static_cast<qsizetype>(std::strlen(name)));
      if (keyName.isEmpty())
        continue;
      if (const auto code = KeyTable::virtualKeyCodeForXkbName(keyName)) {
        keymap.virtualCodes.insert(static_cast<std::uint32_t>(keycode), *code);
        // Several keycodes may share one virtual code; they are listed in ascending order.
        keymap.keycodes[*code].append(static_cast<std::uint32_t>(keycode));
      }
    }
  }

  unsigned numLock = 0;
  unsigned scrollLock = 0;
  std::array<std::array<unsigned, 4>, 4> sourceBits{};  // per mask source, per symbol rank
  if (keyboard != nullptr && keyboard->map != nullptr && keyboard->map->modmap != nullptr) {
    for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code; ++keycode) {
      const unsigned bits = keyboard->map->modmap[keycode];
      // A key bound to no modifier bit is skipped even if its symbol is a modifier's.
      if (bits == 0)
        continue;
      for (int group = 0; group < kGroups; ++group) {
        const KeySym symbol = firstLevelSymbol(keyboard, keycode, group);
        if (const auto held = modifierOfKeysym(symbol))
          keymap.holds[static_cast<std::size_t>(group)].insert(static_cast<std::uint32_t>(keycode),
                                                               *held);
        // The first key found decides, going by keycode and then by group.
        if (symbol == XK_Num_Lock && numLock == 0)
          numLock = lowestBit(bits);
        if (symbol == XK_Scroll_Lock && scrollLock == 0)
          scrollLock = lowestBit(bits);
        for (std::size_t source = 0; source < kMaskSources.size(); ++source) {
          const auto& symbols = kMaskSources[source].symbols;
          for (std::size_t rank = 0; rank < symbols.size(); ++rank) {
            // NoSymbol pads the shorter rows and is also what a key without a symbol yields, so it
            // must not count as a match.
            if (symbols[rank] != NoSymbol && symbols[rank] == symbol &&
                sourceBits[source][rank] == 0)
              sourceBits[source][rank] = lowestBit(bits);
          }
        }
      }
    }
  }
  if (keyboard != nullptr)
    XkbFreeKeyboard(keyboard, 0, True);

  for (std::size_t source = 0; source < kMaskSources.size(); ++source) {
    unsigned bit = 0;
    // The best-ranked symbol with a bit wins: with only Meta_L bound, to Mod3 (32), option's row
    // is {0, 0, 32, 0} and gives 32.
    for (const unsigned candidate : sourceBits[source]) {
      if (bit == 0)
        bit = candidate;
    }
    if (bit == 0)
      bit = kMaskSources[source].fallback;
    switch (kMaskSources[source].kind) {
      case ModifierKey::control:
        keymap.masks.control = bit;
        break;
      case ModifierKey::option:
        keymap.masks.option = bit;
        break;
      case ModifierKey::shift:
        keymap.masks.shift = bit;
        break;
      case ModifierKey::command:
      case ModifierKey::fn:
        keymap.masks.command = bit;
        break;
    }
  }

  // A grab matches the exact modifier state, so each chord is grabbed once per combination of
  // the lock modifiers the user may have on.
  QList<unsigned> locks{LockMask};
  // A repeated bit would produce the same variants twice, and so the same grabs.
  if (numLock != 0 && numLock != LockMask)
    locks << numLock;
  if (scrollLock != 0 && !locks.contains(scrollLock))
    locks << scrollLock;
  // Each number is a subset of the locks, 0 being none of them. With Caps Lock (2) and Num Lock on
  // Mod2 (16) the variants are 0, 2, 16 and 18.
  for (unsigned combination = 0; combination < (1u << locks.size()); ++combination) {
    unsigned variant = 0;
    for (int index = 0; index < locks.size(); ++index) {
      if ((combination & (1u << index)) != 0)
        variant |= locks[index];
    }
    keymap.masks.lockVariants << variant;
  }
  return keymap;
}

}  // namespace orvane::platform
