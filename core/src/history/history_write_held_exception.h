#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// "history.json" was not rewritten because what must be kept of the file on disk (a copy of
// an unreadable file, the one-time backup of a foreign one) could not be made yet.
class HistoryWriteHeldException : public OrvaneException {
 public:
  // `errorNumber`: why what must be kept could not be made (a full disk), 0 when nothing failed
  // (the quit, a backup not yet due).
  explicit HistoryWriteHeldException(QString message, int errorNumber = 0)
      : OrvaneException(std::move(message)), errorNumber_(errorNumber) {}
  QString toString() const override {
    return QStringLiteral("HistoryWriteHeldException: ") + message();
  }
  int errorNumber() const noexcept { return errorNumber_; }

 private:
  int errorNumber_;
};

}  // namespace orvane
