#include "core/src/auth/secure_store_error_message.h"

#include "core/src/ports/secure_store_exception.h"

namespace orvane {

SecureStoreErrorHint secureStoreErrorHint(std::optional<qint64> statusCode) {
  if (!statusCode)
    return SecureStoreErrorHint::unknown;
  switch (*statusCode) {
    case -25293:
    case -25308:
    case -25315:
      return SecureStoreErrorHint::accessDenied;
    case -128:
      return SecureStoreErrorHint::userCancelled;
    case -34018:
      return SecureStoreErrorHint::missingEntitlement;
    default:
      return SecureStoreErrorHint::unknown;
  }
}

QString secureStoreStatusCodeText(std::optional<qint64> statusCode) {
  return statusCode ? QString::number(*statusCode) : QStringLiteral("unknown");
}

ApiErrorMessage secureStoreErrorMessage(const SecureStoreException& error) {
  QString hintKey;
  switch (secureStoreErrorHint(error.statusCode())) {
    case SecureStoreErrorHint::accessDenied:
      hintKey = QStringLiteral("keychainAccessDeniedMessage");
      break;
    case SecureStoreErrorHint::userCancelled:
      hintKey = QStringLiteral("uiKeychainAccessWasCancelled");
      break;
    case SecureStoreErrorHint::missingEntitlement:
      hintKey = QStringLiteral("uiThisBuildIsNotAllowedToUseTheKeychain");
      break;
    case SecureStoreErrorHint::unknown:
      hintKey = QStringLiteral("uiTheKeychainReturnedAnError");
      break;
  }
  return {QStringLiteral("ui1OSStatus2"), {hintKey, secureStoreStatusCodeText(error.statusCode())}};
}

}  // namespace orvane
