#pragma once

#include <memory>

#include "engine/src/binary_messenger.h"
#include "engine/src/engine_export.h"
#include "engine/src/plugin_registry.h"

class QWidget;

namespace orvane::engine {

// The engine of one process, created by the host on the main thread after the
// QApplication: the messenger between the application and the native side, and the plug-ins
// registered on its native end. Plug-ins are released before the messenger.
class ORVANE_ENGINE_EXPORT Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The end that the application library uses.
  BinaryMessenger& applicationMessenger() const { return *applicationMessenger_; }
  // The end that plug-ins use (also through their registrars).
  BinaryMessenger& nativeMessenger() const { return *nativeMessenger_; }
  PluginRegistry& plugins() { return *plugins_; }

  // The host's main window, which holds the application's root widget; none where the host
  // has no window (tests). The host keeps it alive longer than the engine.
  void setMainWindow(QWidget* window) { mainWindow_ = window; }
  QWidget* mainWindow() const { return mainWindow_; }

 private:
  QWidget* mainWindow_ = nullptr;
  std::unique_ptr<BinaryMessenger> applicationMessenger_;
  std::unique_ptr<BinaryMessenger> nativeMessenger_;
  std::unique_ptr<PluginRegistry> plugins_;  // declared last: released first
};

}  // namespace orvane::engine
