#pragma once

#include <QString>
#include <optional>

#include "core/src/api/api_error_message.h"

namespace orvane {

class SecureStoreException;

// What a keychain failure most likely means, from its status code.
enum class SecureStoreErrorHint { accessDenied, userCancelled, missingEntitlement, unknown };

SecureStoreErrorHint secureStoreErrorHint(std::optional<qint64> statusCode);
// The status code in decimal, or "unknown".
QString secureStoreStatusCodeText(std::optional<qint64> statusCode);
// The sentence the screens show for a keychain failure, by its kind: no keyring, a locked
// keyring (or its prompt closed), a build without keychain access, any other keyring error.
ApiErrorMessage secureStoreErrorMessage(const SecureStoreException& error);

}  // namespace orvane
