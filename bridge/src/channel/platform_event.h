#pragma once

#include <QLatin1String>
#include <QMetaType>
#include <QRect>
#include <QSet>
#include <QString>
#include <optional>
#include <variant>

#include "bridge/src/channel/updater_state.h"
#include "core/src/ports/foreground_app.h"
#include "core/src/ports/hotkey_capture_event.h"
#include "core/src/ports/hotkey_port.h"
#include "core/src/ports/overlay_origin.h"
#include "core/src/shortcuts/hotkey_trigger.h"
#include "core/src/shortcuts/native_capture_event.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

// The commands of the application menu that the application carries out.
enum class AppMenuCommand { checkForUpdates, settings, quit };

template <>
struct WireNames<AppMenuCommand> {
  static constexpr std::string_view type = "AppMenuCommand";
  static constexpr auto table = std::to_array<WireName<AppMenuCommand>>({
      {AppMenuCommand::checkForUpdates, "checkForUpdates"},
      {AppMenuCommand::settings, "settings"},
      {AppMenuCommand::quit, "quit"},
  });
};

// The events of the native side, one struct per event type; each knows its wire word.

struct ForegroundChangedEvent {
  static constexpr QLatin1String kType{"foregroundChanged"};
  std::optional<ForegroundApp> app;
  bool operator==(const ForegroundChangedEvent&) const = default;
};

struct HotkeyTriggeredEvent {
  static constexpr QLatin1String kType{"hotkeyTriggered"};
  HotkeyTrigger trigger;
  bool operator==(const HotkeyTriggeredEvent&) const = default;
};

// The end of a capture run by the native shortcut table: committed or rejected.
struct HotkeyCaptureOutcomeMessage {
  static constexpr QLatin1String kType{"hotkeyCapture"};
  NativeCaptureEvent outcome;
  bool operator==(const HotkeyCaptureOutcomeMessage&) const = default;
};

// One raw key event of a capture.
struct HotkeyCaptureMessage {
  static constexpr QLatin1String kType{"hotkeyCapture"};
  HotkeyCaptureEvent event;
  bool operator==(const HotkeyCaptureMessage&) const = default;
};

struct HotkeyBindingsChangedEvent {
  static constexpr QLatin1String kType{"hotkeyBindingsChanged"};
  NativeShortcutState state;
  bool operator==(const HotkeyBindingsChangedEvent&) const = default;
};

struct HotkeyHealthEvent {
  static constexpr QLatin1String kType{"hotkeyHealth"};
  HotkeyHealth health;
  bool operator==(const HotkeyHealthEvent&) const = default;
};

struct OverlayDismissEvent {
  static constexpr QLatin1String kType{"overlayDismiss"};
  bool operator==(const OverlayDismissEvent&) const = default;
};

struct OverlayCancelEvent {
  static constexpr QLatin1String kType{"overlayCancel"};
  bool operator==(const OverlayCancelEvent&) const = default;
};

struct OverlayAnswerActionEvent {
  static constexpr QLatin1String kType{"overlayAnswerAction"};
  QString answerId;
  QString action;
  std::optional<QString> url;
  bool operator==(const OverlayAnswerActionEvent&) const = default;
};

struct OverlayTogglePauseEvent {
  static constexpr QLatin1String kType{"overlayTogglePause"};
  bool operator==(const OverlayTogglePauseEvent&) const = default;
};

struct OverlayFinishEvent {
  static constexpr QLatin1String kType{"overlayFinish"};
  bool operator==(const OverlayFinishEvent&) const = default;
};

struct OverlayMovedEvent {
  static constexpr QLatin1String kType{"overlayMoved"};
  OverlayOrigin origin;
  bool operator==(const OverlayMovedEvent&) const = default;
};

// Where the overlay panel is on the screen (Qt coordinates) while it shows; none once hidden.
struct OverlayFrameEvent {
  static constexpr QLatin1String kType{"overlayFrame"};
  std::optional<QRect> frame;
  bool operator==(const OverlayFrameEvent&) const = default;
};

struct DisplayChangedEvent {
  static constexpr QLatin1String kType{"displayChanged"};
  bool operator==(const DisplayChangedEvent&) const = default;
};

// The keyboard layout changed: key labels asked again may read differently.
struct KeyLabelsChangedEvent {
  static constexpr QLatin1String kType{"keyLabelsChanged"};
  bool operator==(const KeyLabelsChangedEvent&) const = default;
};

// A permission status may read differently now (the native side watches what decides them).
struct PermissionsChangedEvent {
  static constexpr QLatin1String kType{"permissionsChanged"};
  bool operator==(const PermissionsChangedEvent&) const = default;
};

struct SettingsChangedEvent {
  static constexpr QLatin1String kType{"settingsChanged"};
  QSet<QString> keys;
  bool operator==(const SettingsChangedEvent&) const = default;
};

struct UpdaterStateEvent {
  static constexpr QLatin1String kType{"updaterState"};
  UpdaterState state;
  bool operator==(const UpdaterStateEvent&) const = default;
};

// The menu-bar item was clicked; which button is checked, not kept.
struct StatusItemClickedEvent {
  static constexpr QLatin1String kType{"statusItemClicked"};
  bool operator==(const StatusItemClickedEvent&) const = default;
};

struct StatusItemCommandEvent {
  static constexpr QLatin1String kType{"statusItemCommand"};
  QString id;
  bool operator==(const StatusItemCommandEvent&) const = default;
};

struct AppMenuCommandEvent {
  static constexpr QLatin1String kType{"appMenuCommand"};
  AppMenuCommand command = AppMenuCommand::settings;
  bool operator==(const AppMenuCommandEvent&) const = default;
};

// Any other type word, or a known word whose payload is not usable; listeners may still act on
// the word ("showMainWindow").
struct UnknownPlatformEvent {
  QString type;
  bool operator==(const UnknownPlatformEvent&) const = default;
};

using PlatformEvent =
    std::variant<ForegroundChangedEvent, HotkeyTriggeredEvent, HotkeyCaptureOutcomeMessage,
                 HotkeyCaptureMessage, HotkeyBindingsChangedEvent, HotkeyHealthEvent,
                 OverlayDismissEvent, OverlayCancelEvent, OverlayAnswerActionEvent,
                 OverlayTogglePauseEvent, OverlayFinishEvent, OverlayMovedEvent, OverlayFrameEvent,
                 DisplayChangedEvent, KeyLabelsChangedEvent, PermissionsChangedEvent,
                 SettingsChangedEvent, UpdaterStateEvent, StatusItemClickedEvent,
                 StatusItemCommandEvent, AppMenuCommandEvent, UnknownPlatformEvent>;

// The event's wire word.
QString platformEventType(const PlatformEvent& event);

}  // namespace orvane

Q_DECLARE_METATYPE(orvane::PlatformEvent)
