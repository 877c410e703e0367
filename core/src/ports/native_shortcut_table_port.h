#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "core/src/shortcuts/native_capture_event.h"
#include "core/src/shortcuts/native_preset_option.h"
#include "core/src/shortcuts/native_set_chord_result.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// The shortcut binding table when the native side owns and persists it: the application
// reads it, binds chords by opaque reference and lets the native side capture.
class NativeShortcutTablePort : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual QCoro::Task<NativeShortcutState> read() = 0;
  // Binds the chord reference to the intent; no reference unbinds it.
  virtual QCoro::Task<NativeSetChordResult> setChordRef(ShortcutIntent intent,
                                                        std::optional<QString> ref) = 0;
  virtual QCoro::Task<NativeShortcutState> resetToDefaults() = 0;
  virtual QCoro::Task<QList<NativePresetOption>> presetOptions(ShortcutIntent intent) = 0;
  // Starts a native capture for the intent; its outcome arrives on captureEvent().
  virtual QCoro::Task<void> beginCapture(ShortcutIntent intent) = 0;
  virtual QCoro::Task<void> endCapture() = 0;

 signals:
  void changed(const orvane::NativeShortcutState& state);
  void captureEvent(const orvane::NativeCaptureEvent& event);
};

}  // namespace orvane
