/*
 * Turns a key identifier into display text by trying rules in order: blank input, an exact table
 * match, then three prefix patterns for single letters, digits and number-pad digits. Whatever
 * matches none of them is shown as it is, so a non-blank key always gets a label.
 */
#include "core/src/shortcuts/default_key_label.h"

#include <QHash>

namespace orvane {
namespace {

// Built once on the first call and returned by reference, so the two calls in defaultKeyLabel
// yield iterators of the same hash and can be compared.
const QHash<QString, QString>& namedKeyLabels() {
  static const QHash<QString, QString> labels{
      {QStringLiteral("Space"), QStringLiteral("Space")},
      {QStringLiteral("Enter"), QStringLiteral("Enter")},
      {QStringLiteral("Escape"), QStringLiteral("Esc")},
      {QStringLiteral("AltRight"), QStringLiteral("Right Alt")},
      {QStringLiteral("Backspace"), QStringLiteral("Backspace")},
      {QStringLiteral("Tab"), QStringLiteral("Tab")},
      {QStringLiteral("Minus"), QStringLiteral("-")},
      {QStringLiteral("Equal"), QStringLiteral("=")},
      {QStringLiteral("BracketLeft"), QStringLiteral("[")},
      {QStringLiteral("BracketRight"), QStringLiteral("]")},
      {QStringLiteral("Backslash"), QStringLiteral("\\")},
      {QStringLiteral("Semicolon"), QStringLiteral(";")},
      {QStringLiteral("Quote"), QStringLiteral("'")},
      {QStringLiteral("Backquote"), QStringLiteral("`")},
      {QStringLiteral("Comma"), QStringLiteral(",")},
      {QStringLiteral("Period"), QStringLiteral(".")},
      {QStringLiteral("Slash"), QStringLiteral("/")},
      {QStringLiteral("ScrollLock"), QStringLiteral("Scroll Lock")},
      {QStringLiteral("PrintScreen"), QStringLiteral("Print Screen")},
      {QStringLiteral("Insert"), QStringLiteral("Insert")},
      {QStringLiteral("Delete"), QStringLiteral("Delete")},
      {QStringLiteral("Home"), QStringLiteral("Home")},
      {QStringLiteral("End"), QStringLiteral("End")},
      {QStringLiteral("PageUp"), QStringLiteral("Page Up")},
      {QStringLiteral("PageDown"), QStringLiteral("Page Down")},
      {QStringLiteral("ArrowUp"), QStringLiteral("↑")},
      {QStringLiteral("ArrowDown"), QStringLiteral("↓")},
      {QStringLiteral("ArrowLeft"), QStringLiteral("←")},
      {QStringLiteral("ArrowRight"), QStringLiteral("→")},
      {QStringLiteral("NumpadAdd"), QStringLiteral("Num +")},
      {QStringLiteral("NumpadSubtract"), QStringLiteral("Num -")},
      {QStringLiteral("NumpadMultiply"), QStringLiteral("Num *")},
      {QStringLiteral("NumpadDivide"), QStringLiteral("Num /")},
      {QStringLiteral("NumpadDecimal"), QStringLiteral("Num .")},
      {QStringLiteral("NumpadEnter"), QStringLiteral("Num Enter")},
      {QStringLiteral("CapsLock"), QStringLiteral("Caps Lock")},
      {QStringLiteral("Pause"), QStringLiteral("Pause")},
  };
  return labels;
}

}  // namespace

QString defaultKeyLabel(const QString& key) {
  const QString trimmed = key.trimmed();
  if (trimmed.isEmpty())
    return QStringLiteral("Key ?");
  // The match is case-sensitive: "Escape" gives "Esc", but "escape" falls through and is shown
  // unchanged.
  if (const auto found = namedKeyLabels().constFind(trimmed); found != namedKeyLabels().cend())
    return *found;
  // Four characters means "Key" plus exactly one more, so "KeyA" gives "A". Only the length is
  // checked, not that the last character is a letter.
  if (trimmed.size() == 4 && trimmed.startsWith(u"Key"))
    return trimmed.right(1).toUpper();
  if (trimmed.size() == 6 && trimmed.startsWith(u"Digit"))
    return trimmed.right(1);
  // "Numpad7" has seven characters and gives "Num 7". Longer names such as "NumpadAdd" must come
  // from the table, or they are shown whole.
  if (trimmed.size() == 7 && trimmed.startsWith(u"Numpad"))
    return QStringLiteral("Num ") + trimmed.right(1);
  return trimmed;
}

}  // namespace orvane
