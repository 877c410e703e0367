/*
 * Keeps one registrar per plug-in name, and in each registrar the objects the plug-in wants kept
 * alive. Both are held in order of adding and released backwards.
 */
#include "engine/src/plugin_registry.h"

#include <stdexcept>

namespace orvane::engine {

Plugin::~Plugin() = default;

PluginRegistrar::~PluginRegistrar() {
  // Popped one by one because a vector's own destructor guarantees no such order.
  while (!plugins_.empty())
    plugins_.pop_back();
}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin) {
  if (plugin)
    plugins_.push_back(std::move(plugin));
}

// Plug-ins go in the reverse order of registration: a later one may use an earlier one.
PluginRegistry::~PluginRegistry() {
  while (!registrars_.empty())
    registrars_.pop_back();
}

PluginRegistrar& PluginRegistry::registrarFor(const QString& pluginName) {
  // Checked before anything is added, so a refused duplicate leaves the registry unchanged.
  if (hasPlugin(pluginName))
    throw std::invalid_argument("plug-in registered twice: " + pluginName.toStdString());
  // Held by pointer, so the returned reference stays valid when the vector grows.
  registrars_.push_back(std::make_unique<PluginRegistrar>(pluginName, messenger_));
  return *registrars_.back();
}

bool PluginRegistry::hasPlugin(const QString& pluginName) const {
  return registrar(pluginName) != nullptr;
}

PluginRegistrar* PluginRegistry::registrar(const QString& pluginName) const {
  for (const auto& registrar : registrars_) {
    if (registrar->name() == pluginName)
      return registrar.get();
  }
  return nullptr;
}

QStringList PluginRegistry::pluginNames() const {
  QStringList names;
  for (const auto& registrar : registrars_)
    names.append(registrar->name());
  return names;
}

}  // namespace orvane::engine
