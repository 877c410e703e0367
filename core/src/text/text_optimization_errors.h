#pragma once

#include <QString>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// The final polish took longer than the dictation waits for it.
class TextOptimizationTimeoutError : public OrvaneException {
 public:
  TextOptimizationTimeoutError()
      : OrvaneException(QStringLiteral("Text optimization timed out.")) {}
  QString toString() const override { return message(); }
};

// A polished answer that must not be delivered (the terminal-command guard's verdict).
class TextOptimizationValidationError : public OrvaneException {
 public:
  explicit TextOptimizationValidationError(QString reason)
      : OrvaneException(
            QStringLiteral("Text optimization output was rejected by the grounding guard: ") +
            reason),
        reason_(std::move(reason)) {}
  const QString& reason() const { return reason_; }
  QString toString() const override { return message(); }

 private:
  QString reason_;
};

}  // namespace orvane
