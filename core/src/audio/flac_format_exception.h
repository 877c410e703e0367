#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// Bytes that are not the FLAC stream a reader expects.
class FlacFormatException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("FlacFormatException: ") + message(); }
};

}  // namespace orvane
