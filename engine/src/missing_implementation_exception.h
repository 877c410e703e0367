#pragma once

#include <QString>
#include <exception>
#include <string>

#include "engine/src/engine_export.h"

namespace orvane::engine {

// A method call that nobody implements: no handler on the channel, or the handler answered
// "not implemented".
class ORVANE_ENGINE_EXPORT MissingImplementationException : public std::exception {
 public:
  MissingImplementationException(QString channel, QString method);

  const QString& channel() const { return channel_; }
  const QString& method() const { return method_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  QString channel_;
  QString method_;
  std::string what_;
};

}  // namespace orvane::engine
