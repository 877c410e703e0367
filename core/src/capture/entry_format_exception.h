#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// "entries.json" or one of the older files it replaced cannot be read.
class EntryFormatException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("EntryFormatException: ") + message(); }
};

}  // namespace orvane
