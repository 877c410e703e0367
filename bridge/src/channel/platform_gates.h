#pragma once

#include <QStringList>

#include "bridge/src/channel/platform_capabilities.h"

namespace orvane {

// Which optional adapters the native side can serve: each gate is open only when every one of
// its methods is declared. The composition root asks them and leaves a port absent (or uses its
// own fallback) when a gate is closed. The native shortcut table also needs the table adapter
// to claim ownership before the root declares it.
namespace platform_gates {

QStringList settingsStoreMethods();
QStringList appShellMethods();
QStringList updaterMethods();
QStringList audioTranscoderMethods();
QStringList nativeShortcutTableMethods();
QStringList systemAudioRecorderMethods();
QStringList overlayCapsuleMethods();
QStringList remindersMethods();
QStringList saveDialogMethods();

inline bool settingsStore(const PlatformCapabilities& c) {
  return c.supportsAll(settingsStoreMethods());
}
inline bool appShell(const PlatformCapabilities& c) {
  return c.supportsAll(appShellMethods());
}
inline bool updater(const PlatformCapabilities& c) {
  return c.supportsAll(updaterMethods());
}
inline bool audioTranscoder(const PlatformCapabilities& c) {
  return c.supportsAll(audioTranscoderMethods());
}
inline bool nativeShortcutTable(const PlatformCapabilities& c) {
  return c.supportsAll(nativeShortcutTableMethods());
}
inline bool systemAudioRecorder(const PlatformCapabilities& c) {
  return c.supportsAll(systemAudioRecorderMethods());
}
inline bool overlayCapsule(const PlatformCapabilities& c) {
  return c.supportsAll(overlayCapsuleMethods());
}
inline bool reminders(const PlatformCapabilities& c) {
  return c.supportsAll(remindersMethods());
}
inline bool saveDialog(const PlatformCapabilities& c) {
  return c.supportsAll(saveDialogMethods());
}

}  // namespace platform_gates

}  // namespace orvane
