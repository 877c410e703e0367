#pragma once

#include <QString>

#include "engine/src/encodable_value.h"

namespace orvane::engine {

// An error answer of a method channel. A null message travels as null and reads back null.
struct MethodError {
  QString code;
  QString message;
  EncodableValue details;

  bool operator==(const MethodError&) const = default;
};

}  // namespace orvane::engine
