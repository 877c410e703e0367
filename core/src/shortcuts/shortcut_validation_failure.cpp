/*
 * Maps a refused chord to the key and arguments of a localized message. Both methods read the
 * error, and message() in the header pairs their results, so an error whose text takes an argument
 * has to be handled in each of them.
 */
#include "core/src/shortcuts/shortcut_validation_failure.h"

namespace orvane {

QString ShortcutValidationFailure::messageKey() const {
  // Only the modifier and key-count errors have wording of their own for macOS; every other host
  // shares the second text.
  const bool mac = platform == HostPlatform::macos;
  switch (error) {
    case ShortcutValidationError::reserved:
      return QStringLiteral("uiThisShortcutIsNotAllowed");
    case ShortcutValidationError::alreadyInUse:
      return QStringLiteral("uiThisShortcutIsAlreadyInUse");
    case ShortcutValidationError::needsModifier:
      return mac ? QStringLiteral("uiShortcutsMustIncludeAModifierKey")
                 : QStringLiteral("uiShortcutsMustIncludeCtrlOrAlt");
    case ShortcutValidationError::tooManyKeys:
      return mac ? QStringLiteral("uiShortcutsCanUseAtMost3Keys")
                 : QStringLiteral("shortcutTooManyKeysWindowsMessage");
    case ShortcutValidationError::unsupportedKey:
      return QStringLiteral("uiThisKeyCannotBeUsedAsAShortcut");
    case ShortcutValidationError::unsupportedShape:
      return QStringLiteral("uiThisShortcutShapeIsNotSupported");
    case ShortcutValidationError::keyboardBusy:
      return QStringLiteral("uiShortcutCaptureKeyboardBusy");
  }
  // Reached only for a value outside the enumerators above. Without a default label, compilers can
  // warn when a new one is not handled.
  return QStringLiteral("uiThisShortcutShapeIsNotSupported");
}

LocalizedArgs ShortcutValidationFailure::messageArgs() const {
  if (error != ShortcutValidationError::reserved)
    return {};
  return {{QStringLiteral("rejectionReason"), rejectionReason.value_or(QString())}};
}

}  // namespace orvane
