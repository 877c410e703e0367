/*
 * Reports the foreground application in two ways: current() asks the native side on demand, and a
 * subscription made in the constructor forwards each change event as a signal. The two share no
 * cached value.
 */
#include "bridge/src/adapters/platform_foreground_context.h"

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_wire_shapes.h"

namespace orvane {

PlatformForegroundContext::PlatformForegroundContext(OrvanePlatform& platform)
    : platform_(platform) {
  subscription_ = platform_.onEvent<ForegroundChangedEvent>(
      this, [this](const ForegroundChangedEvent& event) { emit changed(event.app); });
}

QCoro::Task<std::optional<ForegroundApp>> PlatformForegroundContext::current() {
  auto call = platform_.invokeNullableMap(QStringLiteral("foregroundApp"));
  const std::optional<engine::EncodableMap> answer = co_await call;
  if (!answer)
    co_return std::nullopt;
  co_return wire::foregroundAppFromMap(*answer);
}

// Ends the signal only; current() does not depend on the subscription.
QCoro::Task<void> PlatformForegroundContext::dispose() {
  disconnect(subscription_);
  co_return;
}

}  // namespace orvane
