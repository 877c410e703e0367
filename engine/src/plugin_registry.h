#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "engine/src/binary_messenger.h"
#include "engine/src/engine_export.h"
#include "engine/src/plugin_registrar.h"

namespace orvane::engine {

// The plug-ins registered with the engine, by name. Each name registers once.
class ORVANE_ENGINE_EXPORT PluginRegistry {
 public:
  explicit PluginRegistry(BinaryMessenger& nativeMessenger) : messenger_(nativeMessenger) {}
  ~PluginRegistry();
  PluginRegistry(const PluginRegistry&) = delete;
  PluginRegistry& operator=(const PluginRegistry&) = delete;

  // The registrar of a new plug-in. Throws std::invalid_argument when the name is taken: a
  // second registration would take over the first one's channels.
  PluginRegistrar& registrarFor(const QString& pluginName);
  bool hasPlugin(const QString& pluginName) const;
  // The registrar of a registered plug-in, or nullptr.
  PluginRegistrar* registrar(const QString& pluginName) const;
  // In the order of registration.
  QStringList pluginNames() const;

 private:
  BinaryMessenger& messenger_;
  std::vector<std::unique_ptr<PluginRegistrar>> registrars_;
};

}  // namespace orvane::engine
