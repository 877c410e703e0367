#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// The speech library could not be bound: missing, untrusted, of an unsupported version, or
// lacking a function.
class SherpaLibraryError : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
};

}  // namespace orvane
