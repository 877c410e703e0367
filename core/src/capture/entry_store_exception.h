#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A change of the quick-capture entries that was refused or could not be saved: "Content is
// empty", "Record no longer exists", "Memo no longer exists", "Entry is no longer a task",
// "Capture cancelled", "Records are not loaded", or the load error.
class EntryStoreException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("EntryStoreException: ") + message(); }
};

}  // namespace orvane
