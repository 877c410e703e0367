/*
 * Picks the keychain service name from the environment; a value of only spaces counts as unset.
 */
#include "core/src/auth/secure_store_service.h"

namespace orvane {

QString resolveSecureStoreService(const QProcessEnvironment& environment) {
  const QString value = environment.value(QStringLiteral("LUMETH_KEYCHAIN_SERVICE")).trimmed();
  return value.isEmpty() ? QStringLiteral("com.dravik.kolvar.client") : value;
}

}  // namespace orvane
