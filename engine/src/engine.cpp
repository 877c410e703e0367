/*
 * Builds both messenger ends together, then the plug-in registry, which works on the native end.
 */
#include "engine/src/engine.h"

namespace orvane::engine {

Engine::Engine() {
  auto [application, native] = BinaryMessenger::createPair();
  applicationMessenger_ = std::move(application);
  nativeMessenger_ = std::move(native);
  plugins_ = std::make_unique<PluginRegistry>(*nativeMessenger_);
}

Engine::~Engine() = default;

}  // namespace orvane::engine
