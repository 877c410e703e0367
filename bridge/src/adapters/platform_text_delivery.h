#pragma once

#include "bridge/src/channel/platform_adapter.h"
#include "core/src/ports/text_delivery.h"

namespace orvane {

class OrvanePlatform;

// Text delivery over "pasteIntoForeground" (settle delay 120 ms, no expected application) and
// "clipboardWrite".
class PlatformTextDelivery final : public TextDelivery, public PlatformAdapter {
 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::textDelivery;
  static constexpr qint64 kSettleDelayMs = 120;

  explicit PlatformTextDelivery(OrvanePlatform& platform) : platform_(platform) {}

  QCoro::Task<TextDeliveryResult> pasteIntoForeground(QString text) override;
  QCoro::Task<void> copyToClipboard(QString text) override;

 private:
  OrvanePlatform& platform_;
};

}  // namespace orvane
