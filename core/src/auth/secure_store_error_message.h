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
// "ui1OSStatus2" with the hint's message key and the status code text, for the screens.
ApiErrorMessage secureStoreErrorMessage(const SecureStoreException& error);

}  // namespace orvane
