#pragma once

#include <QSet>
#include <QString>
#include <optional>

namespace orvane {

// The "w3c-code" keyspace: keys are named by the code values of the W3C UI Events keyboard
// specification ("KeyA", "Digit1", "F5", "AltRight").
class ShortcutKeyspace {
 public:
  // The keys a keyed chord of the application-owned table may use (106 of them). "AltRight"
  // is not among them: the right Alt key is bindable only as the right-Alt tap.
  static const QSet<QString>& legalKeys();
  static bool isLegalKey(const std::optional<QString>& key);

  // The built-in label of a key: "AltRight" -> "Right Alt", "KeyM" -> "M", "Digit5" -> "5",
  // "Numpad3" -> "Num 3", a blank key -> "Key ?", anything else the trimmed key itself.
  static QString fallbackLabel(const QString& key);
};

}  // namespace orvane
