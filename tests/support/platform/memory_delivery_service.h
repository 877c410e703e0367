#pragma once

#include <QStringList>
#include <vector>

#include "platform/src/services/delivery/delivery_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// Delivery in memory: the clipboard is a list of the texts written; a delivery ends at once
// with `outcome`, or, while deliveries are held, when finishHeld() ends them in order.
class MemoryDeliveryService final : public DeliveryService, public InMemoryStandIn {
 public:
  void writeClipboard(const QString& text, std::function<void(bool)> done) override {
    if (clipboardAccepts)
      clipboard << text;
    done(clipboardAccepts);
  }
  void deliver(const TextDeliveryRequest& request,
               std::function<void(TextDeliveryOutcome)> done) override {
    deliveries.push_back(request);
    if (holdDeliveries)
      held.push_back(std::move(done));
    else
      done(outcome);
  }
  bool canInjectInput() override { return injectionAllowed; }

  // Ends the oldest held delivery with the given outcome.
  void finishOldest(const TextDeliveryOutcome& ending) {
    auto done = std::move(held.front());
    held.erase(held.begin());
    done(ending);
  }

  bool clipboardAccepts = true;
  bool injectionAllowed = false;
  bool holdDeliveries = false;
  TextDeliveryOutcome outcome{QStringLiteral("failed"), QStringLiteral("event_creation_failed")};
  QStringList clipboard;
  std::vector<TextDeliveryRequest> deliveries;
  std::vector<std::function<void(TextDeliveryOutcome)>> held;
};

}  // namespace orvane::platform
