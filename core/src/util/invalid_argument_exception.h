#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A caller passed a value outside what a function accepts; names the argument.
class InvalidArgumentException : public OrvaneException {
 public:
  InvalidArgumentException(QString argumentName, QString message)
      : OrvaneException(std::move(message)), argumentName_(std::move(argumentName)) {}

  const QString& argumentName() const { return argumentName_; }
  QString toString() const override {
    return QStringLiteral("Invalid argument (%1): %2").arg(argumentName_, message());
  }

 private:
  QString argumentName_;
};

}  // namespace orvane
