#pragma once

#include <QCoroTask>
#include <QString>
#include <cstdint>

#include "engine/src/binary_messenger.h"
#include "engine/src/encodable_value.h"
#include "engine/src/method_channel.h"

namespace orvane {

// The application's client of the native side's method channel.
class PlatformChannel {
 public:
  static constexpr const char* kMethodChannelName = "com.dravik.orvane/platform";

  explicit PlatformChannel(engine::BinaryMessenger& messenger);

  // Asks "contractVersion". An integer answer counts as is, any other number truncated toward
  // zero; otherwise the integer under "version" of a map answer, 0 when there is none. Channel
  // failures propagate (engine::PlatformChannelException, engine::MissingImplementationException).
  QCoro::Task<std::int64_t> contractVersion() const;

 private:
  engine::MethodChannel methods_;
};

}  // namespace orvane
