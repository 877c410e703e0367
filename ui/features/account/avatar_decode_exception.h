#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A picture that could not be turned into the square avatar: "empty file", "image has no
// pixels", "PNG encode failed" or the image codec's own error text.
class AvatarDecodeException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override {
    return QStringLiteral("AvatarDecodeException: ") + message();
  }
};

}  // namespace orvane
