#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <optional>

#include "bridge/src/adapters/app_shell_values.h"
#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_adapter.h"
#include "engine/src/encodable_value.h"

namespace orvane {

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
