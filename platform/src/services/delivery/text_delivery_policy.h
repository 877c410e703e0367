#pragma once

#include <QString>
#include <optional>

#include "platform/src/services/delivery/delivery_service.h"

namespace orvane::platform {

// What a delivery found when its settle delay ended.
struct DeliveryConditions {
  bool clipboardWritten = false;
  bool injectionAllowed = false;
  bool secureInputActive = false;
  std::optional<QString> expectedAppId;
  std::optional<QString> frontmostAppId;
};

// Whether to paste, or the answer instead: the clipboard refused the text; an expected
// application (trimmed; blank means no check) is not the one in front, compared exactly; input
// may not be injected; another client holds the keyboard (a password prompt). None means paste.
std::optional<TextDeliveryOutcome> decideDelivery(const DeliveryConditions& conditions);

// The answers and their detail words.
namespace delivery_answer {
TextDeliveryOutcome delivered();
TextDeliveryOutcome clipboardWriteFailed();
TextDeliveryOutcome foregroundChanged();
TextDeliveryOutcome accessibility();
TextDeliveryOutcome secureInput();
TextDeliveryOutcome eventCreationFailed();
TextDeliveryOutcome detached();
}  // namespace delivery_answer

}  // namespace orvane::platform
