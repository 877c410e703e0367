#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A member of a service answer is missing or has the wrong type. The message names the member:
// "缺少字段 <key>" (required member missing or mistyped) or "字段类型错误 <key>" (optional
// member present with the wrong type). The request layer turns it into a decoding error whose
// message is this text.
class JsonFieldException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
};

}  // namespace orvane
