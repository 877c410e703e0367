#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A caller handed a function a value it cannot take: a programming error, not a condition of
// the environment.
class InvalidArgumentException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override {
    return QStringLiteral("InvalidArgumentException: ") + message();
  }
};

}  // namespace orvane
