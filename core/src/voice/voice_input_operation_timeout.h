#pragma once

#include <QString>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A step of a dictation took longer than it may; names the step by its message key.
class VoiceInputOperationTimeout : public OrvaneException {
 public:
  explicit VoiceInputOperationTimeout(QString operationKey)
      : OrvaneException(operationKey), operationKey_(std::move(operationKey)) {}
  const QString& operationKey() const { return operationKey_; }
  QString toString() const override {
    return QStringLiteral("VoiceInputOperationTimeout(") + operationKey_ + QLatin1Char(')');
  }

 private:
  QString operationKey_;
};

}  // namespace orvane
