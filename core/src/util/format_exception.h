#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// Data that does not have the expected form (a malformed file header, an unreadable field).
class FormatException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("FormatException: ") + message(); }
};

}  // namespace orvane
