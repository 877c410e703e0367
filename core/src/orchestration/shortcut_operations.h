#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "core/src/orchestration/coordinator_context.h"
#include "core/src/orchestration/recording_host_services.h"
#include "core/src/shortcuts/native_preset_option.h"
#include "core/src/shortcuts/shortcut_validation_failure.h"
#include "core/src/shortcuts/stored_chord.h"

namespace orvane {

// The shortcut editing operations of the settings screen. Binding or resetting a chord may
// change whether input monitoring is needed, so those refresh the permissions before publishing.
// No chord (or no reference) unbinds the intent.
class ShortcutOperations {
 public:
  ShortcutOperations(CoordinatorContext& context, RecordingHostServices& host)
      : c_(context), host_(host) {}

  bool isNativeShortcutOwned() const;
  QCoro::Task<QList<NativePresetOption>> shortcutPresetOptions(ShortcutIntent intent);
  QString shortcutLabel(ShortcutIntent intent) const;
  QCoro::Task<void> beginShortcutCapture(ShortcutIntent intent);
  QCoro::Task<void> cancelShortcutCapture();
  void clearShortcutCaptureFailure();
  QCoro::Task<std::optional<ShortcutValidationFailure>> setShortcutChord(
      std::optional<StoredChord> chord, ShortcutIntent intent);
  QCoro::Task<std::optional<NativeShortcutError>> setShortcutChordRef(std::optional<QString> ref,
                                                                      ShortcutIntent intent);
  QCoro::Task<void> resetShortcutsToDefaults();

 private:
  CoordinatorContext& c_;
  RecordingHostServices& host_;
};

}  // namespace orvane
