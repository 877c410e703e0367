#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_adapter.h"
#include "engine/src/encodable_value.h"

namespace orvane {

// One entry of the menu-bar item's menu.
struct StatusItemMenuEntry {
  QString id;
  QString title;
  bool enabled = true;
  bool separator = false;
  // A std::vector: QList's equality cannot see through a type that holds itself.
  std::vector<StatusItemMenuEntry> submenu;

  bool operator==(const StatusItemMenuEntry&) const = default;

  // A separator is {"separator": true} alone; any other entry {"id", "title", "enabled",
  // "separator": false}, with "submenu" only when it has children.
  engine::EncodableMap toWire() const;
};

// The application menu's localized titles, sent under keys of the same names.
struct AppMenuTitles {
  QString about, checkForUpdates, settings, hide, hideOthers, showAll, quit;
  QString edit, undo, redo, cut, copy, paste, selectAll, services;
  QString window, minimize, zoom;

  bool operator==(const AppMenuTitles&) const = default;
  // The eighteen titles in the order of the fields.
  engine::EncodableMap toWire() const;
};

// The language of the native surfaces: "zh-Hans", "en", or "system" while none was chosen.
enum class NativeUiLanguage { zhHans, en, system };
QString nativeUiLanguageWire(NativeUiLanguage language);

struct WindowChromeState {
  bool hasRestoredMainFrame = false;
  bool operator==(const WindowChromeState&) const = default;
};

// The native menu-bar item, application menu, native interface language and main-window frame
// state. The shell listens to clicks and application-menu commands on the facade's stream
// itself; the chosen menu entries come through `command`.
class PlatformAppShell final : public QObject, public PlatformAdapter {
  Q_OBJECT

 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::appShell;

  explicit PlatformAppShell(OrvanePlatform& platform);
  ~PlatformAppShell() override;

  static bool isSupportedBy(const PlatformCapabilities& capabilities);

  QCoro::Task<void> statusItemApply(QString symbolName, std::optional<QString> tooltip,
                                    bool recording, bool dark, QList<StatusItemMenuEntry> menu);
  QCoro::Task<void> statusItemDestroy();
  QCoro::Task<void> appMenuApply(AppMenuTitles titles);
  QCoro::Task<void> setNativeUiLanguage(NativeUiLanguage language);
  QCoro::Task<WindowChromeState> windowChromeState();

  // Stops relaying the chosen entries.
  QCoro::Task<void> dispose() override;

 signals:
  // The id of a chosen menu entry.
  void command(const QString& id);

 private:
  OrvanePlatform& platform_;
  QMetaObject::Connection subscription_;
};

}  // namespace orvane
