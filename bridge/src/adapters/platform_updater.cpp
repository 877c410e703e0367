/*
 * Connects the native updater to Qt code: state events are re-emitted as a signal, while reads and
 * commands go out as platform calls. The event subscription lives from construction until
 * dispose() or destruction, whichever comes first. The commands return no state; a caller learns
 * it from read() or from the signal.
 */
#include "bridge/src/adapters/platform_updater.h"

#include "bridge/src/channel/platform_gates.h"
#include "bridge/src/channel/platform_wire_shapes.h"

namespace orvane {

PlatformUpdater::PlatformUpdater(OrvanePlatform& platform) : platform_(platform) {
  // The handle is kept so that dispose() can end the relay while the object itself lives on.
  subscription_ = platform_.onEvent<UpdaterStateEvent>(
      this, [this](const UpdaterStateEvent& event) { emit changed(event.state); });
}

PlatformUpdater::~PlatformUpdater() {
  // After dispose() the connection is already gone, and disconnecting it again does nothing.
  QObject::disconnect(subscription_);
}

bool PlatformUpdater::isSupportedBy(const PlatformCapabilities& capabilities) {
  return platform_gates::updater(capabilities);
}

// Each call is made before it is awaited: GCC 12 cannot keep the arrays of literals and
// initializer lists in a coroutine frame.
QCoro::Task<UpdaterState> PlatformUpdater::read() {
  QCoro::Task<engine::EncodableMap> call = platform_.invokeMap(QStringLiteral("updaterState"));
  // QCoro tasks are move-only, and the named local keeps the call out of the awaiting expression.
  const engine::EncodableMap answer = co_await std::move(call);
  co_return wire::updaterStateFromWire(answer);
}

QCoro::Task<void> PlatformUpdater::checkNow() {
  engine::EncodableMap arguments{{QStringLiteral("userInitiated"), true}};
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("updaterCheckNow"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<void> PlatformUpdater::channelDidChange(bool betaEnabled) {
  engine::EncodableMap arguments{{QStringLiteral("betaEnabled"), betaEnabled}};
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("updaterChannelDidChange"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<void> PlatformUpdater::dispose() {
  // Ends only the relay: read(), checkNow() and channelDidChange() do not depend on the
  // subscription.
  QObject::disconnect(subscription_);
  co_return;
}

}  // namespace orvane
