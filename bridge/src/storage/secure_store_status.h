#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/secure_store_exception.h"
#include "engine/src/encodable_value.h"

namespace orvane {

// The numeric status of a keychain failure, first rule that gives one: details that are a
// number; a map's "platformCode", "status" or "code" (first present); details that are a
// decimal string; the error code as a decimal string; the first integer in the message.
// A double that is not finite or out of range gives none.
std::optional<qint64> secureStoreStatusCode(const QString& code, const QString& message,
                                            const engine::EncodableValue& details);

// A short word for a keychain failure: "user_cancelled", "missing_entitlement",
// "access_denied" or "error", from its code and message first, then from its status.
QString secureStoreHint(const QString& code, const QString& message, std::optional<qint64> status);

// What kind of failure the keychain plug-in reported, from its error name and message: no
// Secret Service on the session bus, or none at all, is `unavailable`; a locked keyring, a
// refusal, a prompt that was dismissed or never answered is `locked`.
SecureStoreFailure secureStoreFailure(const QString& code, const QString& message);

}  // namespace orvane
