#pragma once

#include <QString>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// Why an agent answer failed: a message key of the message table and whether replaying the same
// request may still recover the answer.
class AgentFailure : public OrvaneException {
 public:
  AgentFailure(QString errorKey, bool recoverable)
      : OrvaneException(errorKey), errorKey_(std::move(errorKey)), recoverable_(recoverable) {}

  const QString& errorKey() const { return errorKey_; }
  bool recoverable() const { return recoverable_; }

  QString toString() const override {
    return QStringLiteral("AgentFailure(") + errorKey_ + QStringLiteral(", recoverable: ") +
           (recoverable_ ? QStringLiteral("true") : QStringLiteral("false")) + u')';
  }

 private:
  QString errorKey_;
  bool recoverable_;
};

}  // namespace orvane
