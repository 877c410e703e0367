#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A message between the application and the recognition worker that breaks the framing or
// carries values of the wrong kind. The side that sees it stops talking to the other.
class WorkerProtocolError : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("WorkerProtocolError: ") + message(); }
};

}  // namespace orvane
