#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/src/binary_messenger.h"
#include "engine/src/engine_export.h"
#include "engine/src/plugin.h"

namespace orvane::engine {

// What the engine gives one registered plug-in: the native end of the messenger and a place to
// keep its objects alive.
class ORVANE_ENGINE_EXPORT PluginRegistrar {
 public:
  PluginRegistrar(QString name, BinaryMessenger& messenger)
      : name_(std::move(name)), messenger_(messenger) {}
  ~PluginRegistrar();
  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  const QString& name() const { return name_; }
  BinaryMessenger& messenger() const { return messenger_; }
  // Kept until the engine shuts down, released in the reverse order of adding.
  void addPlugin(std::unique_ptr<Plugin> plugin);
  // The plug-ins kept, in the order of adding.
  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

 private:
  QString name_;
  BinaryMessenger& messenger_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace orvane::engine
