/*
 * Carries the error answer of a method call to the invoking code as an exception, with the parts
 * of the answer kept for inspection.
 */
#pragma once

#include <QString>
#include <exception>
#include <string>

#include "engine/src/encodable_value.h"
#include "engine/src/engine_export.h"
#include "engine/src/method_error.h"

namespace orvane::engine {

// A method call answered with an error (code, message, details).
class ORVANE_ENGINE_EXPORT PlatformChannelException : public std::exception {
 public:
  explicit PlatformChannelException(MethodError error);

  // These references live only as long as the exception, so copy what must outlast the catch
  // block.
  const MethodError& error() const { return error_; }
  const QString& code() const { return error_.code; }
  const QString& message() const { return error_.message; }
  const EncodableValue& details() const { return error_.details; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  MethodError error_;
  std::string what_;
};

}  // namespace orvane::engine
