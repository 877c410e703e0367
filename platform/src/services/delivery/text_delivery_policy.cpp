/*
 * Gives the outcome of a paste attempt, either as a fixed pair of outcome and detail words or,
 * from decideDelivery(), as no answer when nothing stands in the way. The checks run in a fixed
 * order and the first that fails names the answer, so a refused clipboard hides a missing
 * permission.
 */
#include "platform/src/services/delivery/text_delivery_policy.h"

namespace orvane::platform {

namespace delivery_answer {

namespace {
TextDeliveryOutcome make(const char* outcome, const char* detail) {
  return {QString::fromLatin1(outcome), QString::fromLatin1(detail)};
}
}  // namespace

TextDeliveryOutcome delivered() {
  return make("delivered", "cgevent");
}
TextDeliveryOutcome clipboardWriteFailed() {
  return make("failed", "clipboard_write_failed");
}
TextDeliveryOutcome foregroundChanged() {
  return make("failed", "foreground_changed");
}
TextDeliveryOutcome accessibility() {
  return make("permissionMissing", "accessibility");
}
TextDeliveryOutcome secureInput() {
  return make("unconfirmed", "secure_input");
}
TextDeliveryOutcome eventCreationFailed() {
  return make("failed", "event_creation_failed");
}
TextDeliveryOutcome detached() {
  return make("failed", "plugin_detached");
}

}  // namespace delivery_answer

std::optional<TextDeliveryOutcome> decideDelivery(const DeliveryConditions& conditions) {
  if (!conditions.clipboardWritten)
    return delivery_answer::clipboardWriteFailed();
  if (conditions.expectedAppId) {
    const QString expected = conditions.expectedAppId->trimmed();
    // With " a.b " expected, "a.b" in front passes, while "A.b" or an unknown front application
    // gives foreground_changed. The front id itself is not trimmed.
    if (!expected.isEmpty() &&
        (!conditions.frontmostAppId || *conditions.frontmostAppId != expected))
      return delivery_answer::foregroundChanged();
  }
  if (!conditions.injectionAllowed)
    return delivery_answer::accessibility();
  if (conditions.secureInputActive)
    return delivery_answer::secureInput();
  return std::nullopt;
}

}  // namespace orvane::platform
