#pragma once

#include <chrono>

#include "engine/plugins/engine_plugins_export.h"
#include "engine/src/method_channel.h"
#include "engine/src/plugin.h"
#include "engine/src/plugin_registrar.h"

namespace orvane::engine {

class Engine;

// The engine's keychain store over the Secret Service (qtkeychain). Jobs run asynchronously on
// the main thread's event loop; each is answered at the latest after kJobTimeout, so a
// keychain that never answers fails the call instead of hanging it. Values never reach a log
// line, and there is no plaintext fallback.
class KeychainPlugin : public Plugin {
 public:
  // Minutes, not seconds: the one long wait of a job is a prompt of the Secret Service on the
  // screen (the first secret of a desktop without a keyring asks for a new keyring password, a
  // locked keyring for its password), which a person needs time to read and answer. A service
  // that hangs does not need this bound: each of its D-Bus calls fails on its own after 25 s.
  static constexpr std::chrono::milliseconds kJobTimeout{300'000};

  explicit KeychainPlugin(BinaryMessenger& messenger);
  ~KeychainPlugin() override;

  static void registerWith(PluginRegistrar& registrar);

 private:
  void handle(const MethodCall& call, const MethodResult& result);

  MethodChannel channel_;
};

}  // namespace orvane::engine

// Registers the keychain plug-in with the engine; called once by the host.
extern "C" ORVANE_ENGINE_PLUGINS_EXPORT void orvaneKeychainRegister(orvane::engine::Engine* engine);
