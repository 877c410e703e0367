#pragma once

#include <exception>
#include <string>

#include "engine/src/engine_export.h"

namespace orvane::engine {

// Bytes that are not a well-formed message of the standard codec.
class ORVANE_ENGINE_EXPORT CodecException : public std::exception {
 public:
  explicit CodecException(std::string reason) : reason_(std::move(reason)) {}
  const char* what() const noexcept override { return reason_.c_str(); }

 private:
  std::string reason_;
};

}  // namespace orvane::engine
