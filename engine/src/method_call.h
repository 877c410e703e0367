#pragma once

#include <QString>

#include "engine/src/encodable_value.h"

namespace orvane::engine {

// One call on a method channel: the method's name and its arguments (usually a map).
struct MethodCall {
  QString method;
  EncodableValue arguments;

  bool operator==(const MethodCall&) const = default;
};

}  // namespace orvane::engine
