#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace orvane::platform {

// One paste into the foreground application.
struct TextDeliveryRequest {
  QString text;
  std::optional<QString> expectedAppId;
  qint64 settleDelayMs = 0;
  bool releasesHeldModifiers = true;

  bool operator==(const TextDeliveryRequest&) const = default;
};

// How a delivery ended, in the words of the channel: outcome "delivered", "unconfirmed",
// "failed" or "permissionMissing", and a detail word.
struct TextDeliveryOutcome {
  QString outcome;
  QString detail;

  bool operator==(const TextDeliveryOutcome&) const = default;
};

// Writes the clipboard and pastes into the application in front.
class DeliveryService {
 public:
  virtual ~DeliveryService() = default;

  // Writes the clipboard and calls `done` once with false when it refused the text. The write
  // waits its turn behind deliveries still pasting, so it never lands between a delivery's
  // clipboard write and its paste.
  virtual void writeClipboard(const QString& text, std::function<void(bool written)> done) = 0;
  // Calls `done` once, when the delivery has ended.
  virtual void deliver(const TextDeliveryRequest& request,
                       std::function<void(TextDeliveryOutcome)> done) = 0;
  // Whether synthetic input may be sent now, asked without prompting the user.
  virtual bool canInjectInput() = 0;
};

}  // namespace orvane::platform
