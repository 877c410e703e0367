/*
 * Rebuilds the set of bound intents from each batch of requests and derives health from that set.
 * apply() ends by calling emitHealthIfChanged(), which compares the health map with the last one
 * sent, so an unchanged result stays silent.
 */
#include "tests/support/platform/memory_legacy_hotkey_service.h"

namespace orvane::platform {

QList<engine::EncodableMap> MemoryLegacyHotkeyService::apply(
    const QList<OrvaneBindingRequest>& requests) {
  calls << QStringLiteral("apply");
  lastRequests = requests;
  bound.clear();
  QList<engine::EncodableMap> results;
  for (const OrvaneBindingRequest& request : requests) {
    engine::EncodableMap result{{QStringLiteral("intent"), request.intent}};
    // An invalid request does not stop the batch: it gets its own result and the loop goes on.
    if (request.key.isEmpty() || !request.modifiers) {
      result.insert(QStringLiteral("status"), "invalid");
      result.insert(QStringLiteral("detail"), "unmapped_key");
    } else {
      bound.insert(request.intent);
      result.insert(QStringLiteral("status"), "registered");
    }
    results << result;
  }
  emitHealthIfChanged();
  return results;
}

void MemoryLegacyHotkeyService::emitHealthIfChanged() {
  calls << QStringLiteral("emitHealthIfChanged");
  const engine::EncodableMap current = health();
  // lastHealth_ starts as an empty map, so the first call emits even when nothing is bound.
  if (current == lastHealth_)
    return;
  lastHealth_ = current;
  emit healthChanged(current);
}

engine::EncodableMap MemoryLegacyHotkeyService::health() const {
  return {{QStringLiteral("voiceInput"), bound.contains(QStringLiteral("voiceInput"))},
          {QStringLiteral("meeting"), bound.contains(QStringLiteral("meeting"))}};
}

}  // namespace orvane::platform
