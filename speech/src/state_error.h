#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// An operation called in a state that does not allow it.
class StateError : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("Bad state: ") + message(); }
};

}  // namespace orvane
