#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// "history.json" was not rewritten because what must be kept of the file on disk (a copy of
// an unreadable file, the one-time backup of a foreign one) could not be made yet.
class HistoryWriteHeldException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override {
    return QStringLiteral("HistoryWriteHeldException: ") + message();
  }
};

}  // namespace orvane
