#pragma once

#include <QString>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A shortcut operation reached in a state where it has no meaning (the application-owned
// binding table asked for on a host where the native side owns it).
class ShortcutStateException : public OrvaneException {
 public:
  explicit ShortcutStateException(QString message) : OrvaneException(std::move(message)) {}
  QString toString() const override {
    return QStringLiteral("ShortcutStateException: ") + message();
  }
};

}  // namespace orvane
