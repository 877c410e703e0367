#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// The network layer's own failure (connection, TLS, time-out, abort) before the request layer
// turns it into an ApiException of kind transport.
class TransportFailure : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
};

}  // namespace orvane
