#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "engine/plugins/engine_plugins_export.h"
#include "engine/src/encodable_value.h"
#include "engine/src/event_channel.h"
#include "engine/src/event_sink.h"
#include "engine/src/method_channel.h"
#include "engine/src/plugin.h"

class QMenu;
class QSystemTrayIcon;

namespace orvane::engine {

class Engine;
class PluginRegistrar;

// The engine's status-bar item: one tray icon with a tool tip and a context menu, driven over
// a method channel; clicks on the icon and choices in the menu come back as events. The icon
// is created with the first request that needs it and shown once it has an image; it needs a
// system tray (a tray host) on the display.
class ORVANE_ENGINE_PLUGINS_EXPORT StatusBarPlugin final : public QObject, public Plugin {
  Q_OBJECT

 public:
  static constexpr const char* kPluginName = "StatusBarPlugin";

  explicit StatusBarPlugin(BinaryMessenger& messenger);
  ~StatusBarPlugin() override;

  // The tray icon while one exists (tests look at it).
  QSystemTrayIcon* trayIcon() const { return icon_.get(); }
  QMenu* menu() const { return menu_.get(); }

 private:
  void handle(const MethodCall& call, MethodResult result);
  QSystemTrayIcon& ensureIcon();
  void send(const EncodableMap& event);
  void buildMenu(QMenu& menu, const EncodableList& items);
  void destroyIcon();

  MethodChannel methods_;
  EventChannel events_;
  std::optional<EventSink> sink_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace orvane::engine

// Registers the status-bar plug-in with the engine (once, on the main thread, before the
// application library starts).
extern "C" ORVANE_ENGINE_PLUGINS_EXPORT void orvaneStatusBarPluginRegister(
    orvane::engine::Engine* engine);
