#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A WAV source that cannot be converted. Messages that begin with "unable to read source
// file" mean the container could not be read; the others that its content is not supported.
class AudioConversionException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override {
    return QStringLiteral("AudioConversionException: ") + message();
  }
  bool isUnreadableSource() const {
    return message().startsWith(QStringLiteral("unable to read source file"));
  }
};

}  // namespace orvane
