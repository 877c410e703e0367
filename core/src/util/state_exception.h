#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// An operation that the object's current state does not allow.
class StateException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("Bad state: ") + message(); }
};

}  // namespace orvane
