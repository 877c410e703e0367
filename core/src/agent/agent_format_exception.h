#pragma once

#include <QString>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// An agent event, answer or answers file that breaks its format ("Answer request mismatch",
// "Duplicate answer ID", ...). The message is exactly that text.
class AgentFormatException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;

  QString toString() const override { return QStringLiteral("FormatException: ") + message(); }
};

}  // namespace orvane
