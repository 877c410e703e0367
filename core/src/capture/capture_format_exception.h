#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A capture decision that cannot be read ("Invalid capture result", "Time zone is required",
// "Invalid deadline", "Capture fields contradict the intent"), or an answer of the capture
// resolver that does not belong to its request ("Capture request mismatch").
class CaptureFormatException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override {
    return QStringLiteral("CaptureFormatException: ") + message();
  }
};

}  // namespace orvane
