#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A success answer that is valid JSON but not an object. It never leaves the request layer,
// which reports it as a decoding error with this text.
class JsonBodyShapeException : public OrvaneException {
 public:
  JsonBodyShapeException() : OrvaneException(QStringLiteral("响应不是 JSON 对象")) {}
};

}  // namespace orvane
