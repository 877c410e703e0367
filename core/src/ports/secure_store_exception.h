#pragma once

#include <QString>
#include <optional>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A keychain read, write or delete failed. `statusCode` is the keychain's own status when one
// could be read from the failure.
class SecureStoreException : public OrvaneException {
 public:
  explicit SecureStoreException(QString message, std::optional<qint64> statusCode = std::nullopt)
      : OrvaneException(std::move(message)), statusCode_(statusCode) {}

  const std::optional<qint64>& statusCode() const { return statusCode_; }

  // "SecureStoreException(<code>): <message>", with "unknown" for an absent code.
  QString toString() const override {
    const QString code = statusCode_ ? QString::number(*statusCode_) : QStringLiteral("unknown");
    return QStringLiteral("SecureStoreException(") + code + QStringLiteral("): ") + message();
  }

 private:
  std::optional<qint64> statusCode_;
};

}  // namespace orvane
