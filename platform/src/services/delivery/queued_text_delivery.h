#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/util/scheduler.h"
#include "platform/src/os/delivery_operations.h"
#include "platform/src/services/delivery/delivery_service.h"

namespace orvane::platform {

// Deliveries and plain clipboard writes, one at a time. Each delivery writes the clipboard,
// waits its settle delay, decides (text_delivery_policy.h) and pastes; the next job starts once
// the target has read the clipboard after the paste, or once kReadBound has passed, so a second
// delivery cannot replace the text before the first paste has fetched it. A job that does not
// paste lets the next one start at once.
class QueuedTextDelivery final : public DeliveryService {
 public:
  static constexpr std::chrono::milliseconds kReadBound{500};

  QueuedTextDelivery(DeliveryOperations operations, std::shared_ptr<Scheduler> scheduler);
  // Deliveries not yet ended answer "failed"/"plugin_detached", clipboard writes false.
  ~QueuedTextDelivery() override;

  void writeClipboard(const QString& text, std::function<void(bool)> done) override;
  void deliver(const TextDeliveryRequest& request,
               std::function<void(TextDeliveryOutcome)> done) override;
  bool canInjectInput() override;

 private:
  struct Job {
    QString text;
    std::optional<TextDeliveryRequest> delivery;  // none: a plain clipboard write
    std::function<void(bool)> copied;
    std::function<void(TextDeliveryOutcome)> delivered;
  };

  void pump();
  void run(Job job);
  void settle(std::uint64_t generation);
  void clipboardRead(std::uint64_t generation);
  void finishCurrent();

  DeliveryOperations operations_;
  std::shared_ptr<Scheduler> scheduler_;
  std::deque<Job> queue_;
  std::optional<Job> current_;
  // Counts jobs, so that late callbacks of an ended job are ignored.
  std::uint64_t generation_ = 0;
  bool clipboardWritten_ = false;
  bool awaitingRead_ = false;
  std::shared_ptr<ScheduledTask> timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane::platform
