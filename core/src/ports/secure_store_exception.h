#pragma once

#include <QString>
#include <optional>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// What a person can do about a keychain failure: `unavailable`, no keychain (keyring) service
// answers at all; `locked`, it is locked, refused access, or its prompt was closed or left
// unanswered; `other`, anything else (the status code may tell more).
enum class SecureStoreFailure { unavailable, locked, other };

// A keychain read, write or delete failed. `statusCode` is the keychain's own status when one
// could be read from the failure.
class SecureStoreException : public OrvaneException {
 public:
  explicit SecureStoreException(QString message, std::optional<qint64> statusCode = std::nullopt,
                                SecureStoreFailure failure = SecureStoreFailure::other)
      : OrvaneException(std::move(message)), statusCode_(statusCode), failure_(failure) {}

  const std::optional<qint64>& statusCode() const { return statusCode_; }
  SecureStoreFailure failure() const { return failure_; }

  // "SecureStoreException(<code>): <message>", with "unknown" for an absent code.
  QString toString() const override {
    const QString code = statusCode_ ? QString::number(*statusCode_) : QStringLiteral("unknown");
    return QStringLiteral("SecureStoreException(") + code + QStringLiteral("): ") + message();
  }

 private:
  std::optional<qint64> statusCode_;
  SecureStoreFailure failure_;
};

}  // namespace orvane
