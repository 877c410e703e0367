#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

namespace orvane {

// A service failure as the user sees it: a key of the message table and its text arguments.
// Only "errorRequestFailed" takes an argument; its table text names it "code".
struct ApiErrorMessage {
  QString key;
  QStringList args;

  // The key alone, or "key(arg1, arg2)".
  QString toString() const;

  bool operator==(const ApiErrorMessage&) const = default;
};

size_t qHash(const ApiErrorMessage& message, size_t seed = 0) noexcept;

}  // namespace orvane
