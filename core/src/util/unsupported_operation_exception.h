#pragma once

#include <QString>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// An operation that this implementation does not offer at all (for example reminders on a
// host without notification scheduling).
class UnsupportedOperationException : public OrvaneException {
 public:
  explicit UnsupportedOperationException(QString message) : OrvaneException(std::move(message)) {}
  QString toString() const override {
    return QStringLiteral("UnsupportedOperationException: ") + message();
  }
};

}  // namespace orvane
