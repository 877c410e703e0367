/*
 * Builds the set of accepted key names and answers membership from it, and separately derives a
 * readable label from a key name. The label does not consult the set, so names outside it get one
 * too.
 */
#include "core/src/shortcuts/shortcut_keyspace.h"

#include <QStringList>

namespace orvane {
namespace {

QSet<QString> buildLegalKeys() {
  QSet<QString> keys{QStringLiteral("Space")};
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
    keys.insert(QStringLiteral("Key") + QChar(letter));
  for (int digit = 0; digit <= 9; ++digit) {
    keys.insert(QStringLiteral("Digit%1").arg(digit));
    keys.insert(QStringLiteral("Numpad%1").arg(digit));
  }
  for (int function = 1; function <= 24; ++function)
    keys.insert(QStringLiteral("F%1").arg(function));
  const QStringList named{
      "Enter",       "Escape",         "Backspace",      "Tab",          "Minus",
      "Equal",       "BracketLeft",    "BracketRight",   "Backslash",    "Semicolon",
      "Quote",       "Backquote",      "Comma",          "Period",       "Slash",
      "Insert",      "Delete",         "Home",           "End",          "PageUp",
      "PageDown",    "ArrowUp",        "ArrowDown",      "ArrowLeft",    "ArrowRight",
      "NumpadAdd",   "NumpadSubtract", "NumpadMultiply", "NumpadDivide", "NumpadDecimal",
      "NumpadEnter", "CapsLock",       "ScrollLock",     "Pause",        "PrintScreen",
  };
  for (const auto& key : named)
    keys.insert(key);
  return keys;
}

}  // namespace

const QSet<QString>& ShortcutKeyspace::legalKeys() {
  // Built on the first call and shared by later ones.
  static const QSet<QString> keys = buildLegalKeys();
  return keys;
}

// The match is exact, including case: "KeyA" passes, while "keya" and a missing key do not.
bool ShortcutKeyspace::isLegalKey(const std::optional<QString>& key) {
  return key && legalKeys().contains(*key);
}

QString ShortcutKeyspace::fallbackLabel(const QString& key) {
  if (key == u"AltRight")
    return QStringLiteral("Right Alt");
  const QString trimmed = key.trimmed();
  if (trimmed.isEmpty())
    return QStringLiteral("Key ?");
  // The length admits a single character after the prefix: "KeyA" is 3 + 1 = 4 long and gives "A".
  if (trimmed.size() == 4 && trimmed.startsWith(u"Key"))
    return trimmed.right(1).toUpper();
  if (trimmed.size() == 6 && trimmed.startsWith(u"Digit"))
    return trimmed.right(1);
  // "Numpad7" has 7 characters and becomes "Num 7"; "NumpadAdd" has 9 and is returned unchanged
  // below.
  if (trimmed.size() == 7 && trimmed.startsWith(u"Numpad"))
    return QStringLiteral("Num ") + trimmed.right(1);
  return trimmed;
}

}  // namespace orvane
