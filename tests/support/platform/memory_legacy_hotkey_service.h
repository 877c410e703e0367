#pragma once

#include <QSet>
#include <QStringList>

#include "platform/src/services/hotkeys/legacy_hotkey_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// The application-owned hot-key table in memory: every request with an intent and a key is
// registered, and the observer counts as running while anything is bound.
class MemoryLegacyHotkeyService final : public LegacyHotkeyService, public InMemoryStandIn {
  Q_OBJECT

 public:
  using LegacyHotkeyService::LegacyHotkeyService;

  QList<engine::EncodableMap> apply(const QList<OrvaneBindingRequest>& requests) override;
  void installEmptyTable() override {
    calls << QStringLiteral("installEmptyTable");
    bound.clear();
  }
  void syncMonitor() override { calls << QStringLiteral("syncMonitor"); }
  void emitHealthIfChanged() override;
  engine::EncodableMap health() const override;
  void startCapture() override {
    calls << QStringLiteral("startCapture");
    capturing = true;
  }
  void stopCapture() override {
    calls << QStringLiteral("stopCapture");
    capturing = false;
  }
  void observeSessionChanges() override { calls << QStringLiteral("observeSessionChanges"); }

  QList<OrvaneBindingRequest> lastRequests;
  QSet<QString> bound;
  bool capturing = false;
  QStringList calls;

 private:
  engine::EncodableMap lastHealth_;
};

}  // namespace orvane::platform
