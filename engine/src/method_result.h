#pragma once

#include <QString>
#include <memory>

#include "engine/src/binary_reply.h"
#include "engine/src/encodable_value.h"
#include "engine/src/engine_export.h"

namespace orvane::engine {

// The answer to one method call, given once: success, error or notImplemented. Copies share
// the call, so a handler may keep a copy and answer later, from any thread. A second answer is
// ignored with a warning. When the last copy goes away unanswered, the caller gets the error
// kUnansweredCode: a dropped call is a fault of the handler, not a missing method.
class ORVANE_ENGINE_EXPORT MethodResult {
 public:
  static constexpr const char* kUnansweredCode = "unanswered";

  MethodResult(BinaryReply reply, QString channel, QString method);

  void success(const EncodableValue& result = {}) const;
  void error(const QString& code, const QString& message = {},
             const EncodableValue& details = {}) const;
  void notImplemented() const;
  bool isAnswered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orvane::engine
