#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/orchestration/orvane_coordinator_state.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// One entry of the menu-bar item's menu; "-" is a separator.
struct TrayMenuEntry {
  QString id;
  QString label;
  bool enabled = false;
  // Secondary text (the tray icon shows it as the entry's tool tip).
  std::optional<QString> detail;
  std::function<void()> action;
  // A non-empty list makes the entry a submenu.
  QList<TrayMenuEntry> children;

  static TrayMenuEntry separator() { return {QStringLiteral("-"), QString(), false, {}, {}, {}}; }
  bool isSeparator() const { return id == QLatin1String("-"); }
};

// The extra texts of the full menu of the native status item.
struct TrayShellCopy {
  QString statusLine;
  QList<PermissionKind> permissionKinds;
  QString settings;
  QString permissions;
  QMap<PermissionKind, QString> permissionTitles;
  // The kinds whose entry is offered: those whose action can change what the entry shows (on
  // Linux none, as on the screens). The others are shown disabled, as a status only.
  QList<PermissionKind> actionablePermissions;
  QMap<PermissionStatus, QString> statusTexts;
  QString recentActivity;
  QString emptyHistory;
  QMap<RecordingMode, QString> modeTitles;
};

// The localized texts of the menu.
struct TrayMenuCopy {
  QString showWindow;
  QString startDictation;
  QString stopDictation;
  QString startMeeting;
  QString stopMeeting;
  QString checkForUpdates;
  QString updatesUnavailable;
  QString quit;
  // Only with the native status item.
  std::optional<TrayShellCopy> shell;

  // The texts of `l10n`, the status line of `state`, and the shell copy when `withShell`, with
  // the permission titles and actions of `platform`.
  static TrayMenuCopy of(const AppL10n& l10n, const OrvaneCoordinatorState& state, bool withShell,
                         HostPlatform platform);
};

// What the menu's entries do; each may be empty (the entry then does nothing when chosen).
struct TrayMenuActions {
  std::function<void()> showMainWindow;
  std::function<void()> toggleDictation;
  std::function<void()> toggleMeeting;
  std::function<void()> quit;
  std::function<void()> openSettings;
  std::function<void(PermissionKind)> requestPermission;
  std::function<void(const QString& recordId)> openRecord;
  std::function<void()> checkForUpdates;
};

// The menu for a coordinator state, as plain values. `recordingAllowed` is false while the
// runtime is degraded: the dictation and meeting entries are then disabled and do nothing, so
// nothing is recorded into the throw-away folder.
QList<TrayMenuEntry> buildTrayMenu(const OrvaneCoordinatorState& state, const TrayMenuCopy& copy,
                                   bool updaterCanCheck, bool updaterConfigured,
                                   bool recordingAllowed, const TrayMenuActions& actions);

// The first line of a record's text, trimmed, cut to 48 code points followed by "…".
QString trayRecordSnippet(const QString& text);

}  // namespace orvane
