/*
 * Names the channel methods behind each optional adapter. The inline gates in the header pass a
 * whole list to supportsAll, so the lists are all-or-nothing: adding a name here closes the gate
 * for a native side that does not declare it, and the adapter is lost as a whole, not just the new
 * call.
 */
#include "bridge/src/channel/platform_gates.h"

namespace orvane::platform_gates {

QStringList settingsStoreMethods() {
  return {QStringLiteral("settingsSnapshot"), QStringLiteral("settingsSet"),
          QStringLiteral("settingsRemove"), QStringLiteral("settingsWrite"),
          QStringLiteral("settingsSynchronize")};
}

QStringList appShellMethods() {
  return {QStringLiteral("statusItemApply"), QStringLiteral("statusItemDestroy"),
          QStringLiteral("appMenuApply"), QStringLiteral("setNativeUiLanguage"),
          QStringLiteral("windowChromeState")};
}

QStringList updaterMethods() {
  return {QStringLiteral("updaterState"), QStringLiteral("updaterCheckNow"),
          QStringLiteral("updaterChannelDidChange")};
}

QStringList audioTranscoderMethods() {
  return {QStringLiteral("transcodeToFlac")};
}

// Reading, changing and capturing bindings are gated together, so a native side that can only read
// them leaves this gate closed.
QStringList nativeShortcutTableMethods() {
  return {QStringLiteral("hotkeyOwnership"),     QStringLiteral("hotkeyReadBindings"),
          QStringLiteral("hotkeySetChordRef"),   QStringLiteral("hotkeyPresetOptions"),
          QStringLiteral("hotkeyResetBindings"), QStringLiteral("hotkeyBeginCapture"),
          QStringLiteral("hotkeyEndCapture")};
}

QStringList systemAudioRecorderMethods() {
  return {QStringLiteral("systemAudioStart"), QStringLiteral("systemAudioPause"),
          QStringLiteral("systemAudioResume"), QStringLiteral("systemAudioStop"),
          QStringLiteral("systemAudioCancel")};
}

// Declaring overlayApplyStrings without overlayApplyTokens is not enough.
QStringList overlayCapsuleMethods() {
  return {QStringLiteral("overlayApplyStrings"), QStringLiteral("overlayApplyTokens")};
}

QStringList remindersMethods() {
  return {QStringLiteral("reminderSchedule")};
}

QStringList saveDialogMethods() {
  return {QStringLiteral("saveTextFile")};
}

}  // namespace orvane::platform_gates
