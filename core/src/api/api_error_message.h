#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include "core/src/util/localized_message.h"

namespace orvane {

// A service failure as the user sees it: a key of the message table and its text arguments.
// Only "errorRequestFailed" takes an argument; its table text names it "code".
struct ApiErrorMessage {
  QString key;
  QStringList args;

  // The key alone, or "key(arg1, arg2)".
  QString toString() const;
  // The message as the screens take it: the first argument goes under the name "code", the
  // one placeholder of the table's only message with an argument ("errorRequestFailed").
  LocalizedMessage toLocalizedMessage() const;

  bool operator==(const ApiErrorMessage&) const = default;
};

size_t qHash(const ApiErrorMessage& message, size_t seed = 0) noexcept;

}  // namespace orvane
