/*
 * Turns a logical key name into display text in two steps: the name is resolved to a virtual key
 * code and labelled under the layout, then the resulting token is flattened to a string.
 */
#include "platform/src/hotkeys/orvane_key_labels.h"

#include "platform/src/hotkeys/key_code_label.h"
#include "platform/src/keys/key_table.h"

namespace orvane::platform {

QString OrvaneKeyLabels::label(const QString& logicalCode, const KeyboardLayout* layout) {
  const QString name = logicalCode.trimmed();
  if (name.isEmpty())
    return QStringLiteral("Key ?");
  if (const auto code = KeyTable::ordinaryVirtualKeyCode(name))
    return render(KeyCodeLabel::label(*code, layout));
  return name;
}

QString OrvaneKeyLabels::render(const KeyCapLabel& label) {
  if (const auto* literal = std::get_if<key_cap::Literal>(&label))
    return literal->text;
  if (const auto* key = std::get_if<key_cap::LocalizationKey>(&label))
    return key->key;
  if (const auto* symbol = std::get_if<key_cap::ModifierSymbol>(&label))
    return modifierSymbol(symbol->modifier);
  // std::get throws on a mismatch, so a new alternative of KeyCapLabel needs its own test above.
  return QStringLiteral("Key ") +
         QString::number(std::get<key_cap::Unresolved>(label).virtualKeyCode);
}

}  // namespace orvane::platform
