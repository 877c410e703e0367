/*
 * Delivers text by asking the native side to paste it or to put it on the clipboard. Both methods
 * pack the text into an argument map, make one platform call and await it, so a failed call
 * reaches the caller as an exception. Nothing is kept between calls.
 */
#include "bridge/src/adapters/platform_text_delivery.h"

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_wire_shapes.h"

namespace orvane {

QCoro::Task<TextDeliveryResult> PlatformTextDelivery::pasteIntoForeground(QString text) {
  auto call = platform_.invokeMap(QStringLiteral("pasteIntoForeground"),
                                  engine::EncodableMap{
                                      {QStringLiteral("text"), text},
                                      {QStringLiteral("settleDelayMs"), kSettleDelayMs},
                                      {QStringLiteral("expectedAppId"), engine::EncodableValue()},
                                  });
  const engine::EncodableMap answer = co_await call;
  co_return wire::textDeliveryResultFromWire(answer);
}

QCoro::Task<void> PlatformTextDelivery::copyToClipboard(QString text) {
  auto call = platform_.invokeVoid(QStringLiteral("clipboardWrite"),
                                   engine::EncodableMap{{QStringLiteral("text"), text}});
  co_await call;
}

}  // namespace orvane
