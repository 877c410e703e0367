#pragma once

#include "engine/src/method_result.h"
#include "platform/src/channel/orvane_args.h"
#include "platform/src/plugin/plugin_services.h"

// The handlers of the platform method channel, one per method. Each checks its arguments in
// the order its method defines, answers the first refusal and does nothing else then;
// otherwise it calls its service and answers exactly once, at once or later. A method that only
// acts answers an empty map, never null.
namespace orvane::platform::methods {

using Handler = void (*)(PluginServices& services, const OrvaneArgs& args,
                         const engine::MethodResult& result);

// Contract (method_table.cpp).
void contractVersion(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void capabilities(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);

// System, folders, permissions, foreground and delivery (system_methods.cpp).
void systemInfo(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void buildConfig(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void appPaths(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void revealInFileManager(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void openUrl(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void saveTextFile(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void permissionSnapshot(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void requestPermission(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void openPermissionSettings(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void foregroundApp(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void clipboardWrite(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void pasteIntoForeground(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void canDeliverText(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);

// Overlay (overlay_methods.cpp).
void overlayPresent(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void overlaySetLevel(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void overlayHide(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void overlaySetOrigin(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void overlayApplyStrings(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void overlayApplyTokens(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);

// Legacy hot keys and the native shortcut table (hotkey_methods.cpp).
void hotkeyApply(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyClear(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyHealth(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyStartCapture(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyStopCapture(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyLabelForKey(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyOwnership(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyReadBindings(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeySetChordRef(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyPresetOptions(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyResetBindings(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyBeginCapture(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void hotkeyEndCapture(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);

// Preferences (settings_methods.cpp).
void settingsSnapshot(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void settingsSet(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void settingsRemove(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void settingsWrite(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void settingsSynchronize(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);

// Updater and application shell (shell_methods.cpp).
void updaterState(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void updaterCheckNow(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void updaterChannelDidChange(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void statusItemApply(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void statusItemDestroy(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void appMenuApply(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void setNativeUiLanguage(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void windowChromeState(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);

// Audio (audio_methods.cpp).
void transcodeToFlac(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void systemAudioStart(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void systemAudioPause(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void systemAudioResume(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void systemAudioStop(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void systemAudioCancel(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);

// Reminders (reminder_methods.cpp). Each answers later, from a task of its own on the main
// thread; their errors carry null details.
void reminderStatus(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void reminderRequestPermission(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void reminderOpenSettings(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void reminderSchedule(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void reminderCancel(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
void reminderSnapshot(PluginServices&, const OrvaneArgs&, const engine::MethodResult&);
// A name with the reminder prefix that is none of the six: not implemented, answered later.
void reminderUnknown(const engine::MethodResult& result);

// Answer helpers shared by the handlers.
inline void answerEmpty(const engine::MethodResult& result) {
  result.success(engine::EncodableMap{});
}
// Refusal of the handler itself: details are an empty map.
void refuse(const engine::MethodResult& result, const QString& code, const QString& message);

}  // namespace orvane::platform::methods
