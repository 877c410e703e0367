/*
 * Converts a stored chord into display text, log text and the form for the hot-key port.
 * displayName joins the list that displayKeys builds, and displayKeys takes both spelling and
 * order from one of two platform tables.
 */
#include "core/src/shortcuts/stored_chord.h"

#include <array>
#include <utility>

#include "core/src/shortcuts/shortcut_keyspace.h"

namespace orvane {
namespace {

using M = HotkeyModifier;

// The position of an entry in its table is its place in the displayed chord, so reordering a table
// changes what users read.
struct ModifierSpelling {
  M modifier;
  const char16_t* text;
};

// The macOS order follows HotkeyModifier; everywhere else the Windows key comes first.
constexpr std::array<ModifierSpelling, 4> kMacSpelling{{
    {M::control, u"⌃"},
    {M::alt, u"⌥"},
    {M::shift, u"⇧"},
    {M::meta, u"⌘"},
}};
constexpr std::array<ModifierSpelling, 4> kOtherSpelling{{
    {M::meta, u"Win"},
    {M::control, u"Ctrl"},
    {M::alt, u"Alt"},
    {M::shift, u"Shift"},
}};

}  // namespace

// Here the right Alt key is the chord's key, not a modifier, so the modifier set must be empty.
bool StoredChord::isRightAltTap() const {
  return kind == ChordKind::keyed && key == u"AltRight" && modifiers.isEmpty();
}

std::optional<HotkeyChord> StoredChord::asHotkeyChord() const {
  if (kind != ChordKind::keyed || !key)
    return std::nullopt;
  return HotkeyChord{*key, modifiers};
}

QStringList StoredChord::displayKeys(HostPlatform platform, const KeyLabeler& keyLabel) const {
  QStringList keys;
  const auto& spelling = platform == HostPlatform::macos ? kMacSpelling : kOtherSpelling;
  // Off macOS, alt and control with KeyK give Ctrl, Alt, K, whatever order the modifiers were
  // pressed in.
  for (const auto& entry : spelling) {
    if (modifiers.contains(entry.modifier))
      keys.append(QString::fromUtf16(entry.text));
  }
  // An empty std::function tests false, which is how the default argument selects the built-in
  // labels.
  if (key)
    keys.append(keyLabel ? keyLabel(*key) : ShortcutKeyspace::fallbackLabel(*key));
  return keys;
}

QString StoredChord::displayName(HostPlatform platform, const KeyLabeler& keyLabel) const {
  return displayKeys(platform, keyLabel)
      .join(platform == HostPlatform::macos ? QStringLiteral(" + ") : QStringLiteral("+"));
}

QString StoredChord::toString() const {
  QString text = QStringLiteral("StoredChord(") + toWireName(kind) + QStringLiteral(", ") +
                 modifiers.wireNames().join(u'+');
  if (key)
    text += u'+' + *key;
  return text + u')';
}

}  // namespace orvane
