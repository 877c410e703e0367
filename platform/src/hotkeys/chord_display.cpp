/*
 * Turns a chord into key-cap tokens or into a short diagnostic text. Both split the same way: a
 * single-modifier chord yields its one sided key and nothing else, while other chords list their
 * modifiers in order and, when keyed, end with the key. The tokens may need a keyboard layout to
 * label that key; the text is made without one, so it does not vary with the layout passed for
 * display.
 */
#include "platform/src/hotkeys/chord_display.h"

#include "platform/src/hotkeys/key_code_label.h"
#include "platform/src/keys/key_table.h"
#include "platform/src/keys/sided_modifier_key.h"

namespace orvane::platform {

QList<KeyCapLabel> ChordDisplay::displayTokens(const Chord& chord, const KeyboardLayout* layout) {
  QList<KeyCapLabel> tokens;
  if (chord.kind() == ChordKind::singleModifier) {
    if (const auto sided = sidedModifierKey(chord.keyCode()))
      tokens.append(key_cap::LocalizationKey{sidedModifierInfo(*sided).localizationKey});
    else
      tokens.append(key_cap::Unresolved{chord.keyCode()});
    return tokens;
  }
  for (const auto modifier : Chord::orderedModifiers(chord.modifiers()))
    tokens.append(key_cap::ModifierSymbol{modifier});
  if (chord.kind() == ChordKind::keyed)
    tokens.append(KeyCodeLabel::label(chord.keyCode(), layout));
  return tokens;
}

QString ChordDisplay::diagnosticDescription(const Chord& chord) {
  const QString unnamed = QStringLiteral("key") + QString::number(chord.keyCode());
  if (chord.kind() == ChordKind::singleModifier) {
    const auto sided = sidedModifierKey(chord.keyCode());
    return sided ? toWireName(*sided) : unnamed;
  }
  QString text;
  for (const auto modifier : Chord::orderedModifiers(chord.modifiers()))
    text += modifierSymbol(modifier);
  // A chord of modifiers alone adds nothing here, so its text is just the joined symbols.
  if (chord.kind() == ChordKind::keyed)
    text += KeyTable::logicalCode(chord.keyCode()).value_or(unnamed);
  return text;
}

QString ChordDisplay::diagnosticLabel(const ShortcutBinding& binding) {
  if (!binding.chord)
    return QStringLiteral("off");
  return diagnosticDescription(*binding.chord) + QStringLiteral(" (") +
         toWireName(binding.trigger) + u')';
}

}  // namespace orvane::platform
