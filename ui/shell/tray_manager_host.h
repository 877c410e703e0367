#pragma once

#include <QHash>
#include <functional>
#include <memory>

#include "engine/src/encodable_value.h"
#include "engine/src/event_channel.h"
#include "engine/src/method_channel.h"
#include "ui/kit/state/tray_host.h"
#include "ui/shell/tray_icon_renderer.h"

namespace orvane {

// The menu-bar item as a tray icon of the engine's status-bar plug-in, with icon files the
// application renders. A left press on the icon shows the main window, a right press opens the
// menu, a chosen menu entry runs its action.
class TrayManagerHost final : public TrayHost {
 public:
  static constexpr const char* kLoggerName = "orvane.app.tray";
  static constexpr const char* kProductName = "Orvane";
  static constexpr const char* kShowWindowId = "showWindow";

  // `messenger` must outlive the host; the glyphs are drawn from the SVG files of
  // `symbolFolder`; `brightness` tells the system's current one.
  TrayManagerHost(engine::BinaryMessenger& messenger, QString iconDirectory, QString symbolFolder,
                  std::function<WindowBrightness()> brightness);
  ~TrayManagerHost() override;

  // The recording flag is not shown by a tray icon.
  QCoro::Task<void> setGlyph(QString symbolName, bool recording) override;
  // The product name stands for any text given.
  QCoro::Task<void> setTooltip(QString text) override;
  QCoro::Task<void> setMenu(QList<TrayMenuEntry> entries) override;
  // The icon follows the system's brightness, not the menu's.
  QCoro::Task<void> setAppearance(bool dark) override;
  QCoro::Task<void> destroy() override;

  const TrayIconRenderer& renderer() const { return renderer_; }
  // The ids that have an action: enabled entries only.
  QStringList actionIds() const;
  // The plug-in's items for `entries`, numbering new ids as it goes.
  engine::EncodableList menuItems(const QList<TrayMenuEntry>& entries);

 private:
  void handleEvent(const engine::EncodableValue& event);
  void run(const QString& id);
  QCoro::Task<void> popUpMenu();

  engine::MethodChannel methods_;
  std::unique_ptr<engine::EventChannel> events_;
  SymbolSet symbols_;
  TrayIconRenderer renderer_;
  std::function<WindowBrightness()> brightness_;
  bool listening_ = false;
  bool warnedMissingArtwork_ = false;
  QHash<QString, std::function<void()>> actions_;
  QHash<QString, std::int64_t> itemIds_;
  // The current menu's numeric ids to entry ids.
  QHash<std::int64_t, QString> keysOfItems_;
  std::int64_t nextItemId_ = 1;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
