#pragma once

#include <QStringList>
#include <map>

#include "platform/src/services/hotkeys/native_shortcut_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// The native shortcut table in memory: a reference of the form "preset:..." or "chord:..."
// binds, anything else is a stale reference; health is true for each bound intent.
class MemoryNativeShortcutService final : public NativeShortcutService, public InMemoryStandIn {
  Q_OBJECT

 public:
  explicit MemoryNativeShortcutService(bool shiftHeldAtLaunch = false)
      : shiftHeldAtLaunch(shiftHeldAtLaunch) {}

  engine::EncodableMap state() const override;
  engine::EncodableMap health() const override;
  bool inputMonitoringRequired() const override { return !bound.empty() && !shiftHeldAtLaunch; }
  engine::EncodableMap setChordRef(const QString& intent,
                                   const std::optional<QString>& ref) override;
  engine::EncodableList presetOptions(const QString& intent) override;
  engine::EncodableMap resetBindings() override;
  void beginCapture(const QString& intent) override;
  void endCapture(bool emitState) override;

  const bool shiftHeldAtLaunch;
  std::map<QString, QString> bound;  // intent -> reference
  std::optional<QString> capturingIntent;
  QStringList calls;
};

}  // namespace orvane::platform
