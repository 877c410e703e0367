#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A local document (history, vocabulary) that a strict reader refuses. Whoever reads a whole
// document treats it as a failure of that document.
class HistoryDecodeException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override {
    return QStringLiteral("HistoryDecodeException: ") + message();
  }
};

}  // namespace orvane
