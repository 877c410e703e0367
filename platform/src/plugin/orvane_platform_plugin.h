#pragma once

#include <functional>
#include <memory>

#include "engine/src/event_channel.h"
#include "engine/src/main_thread.h"
#include "engine/src/method_call.h"
#include "engine/src/method_channel.h"
#include "engine/src/method_result.h"
#include "engine/src/plugin.h"
#include "engine/src/plugin_registrar.h"
#include "platform/src/plugin/orvane_event_sink.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/plugin/plugin_services.h"

namespace orvane::platform {

// The one object through which the application reaches the native side: it answers the calls
// of the platform method channel on the main thread, owns every native service and sends their
// events on the platform event channel.
class OrvanePlatformPlugin : public engine::Plugin {
 public:
  static constexpr const char* kPluginName = "OrvanePlatformPlugin";
  static constexpr const char* kMethodChannelName = "com.dravik.orvane/platform";
  static constexpr const char* kEventChannelName = "com.dravik.orvane/platform/events";

  // Creates the plug-in with its channels, hands it to the registrar, which keeps it for the
  // life of the engine, and starts its observers. On the main thread, once.
  static OrvanePlatformPlugin& registerWith(engine::PluginRegistrar& registrar,
                                            PlatformBackends backends);

  OrvanePlatformPlugin(engine::BinaryMessenger& messenger, PlatformBackends backends);
  ~OrvanePlatformPlugin() override;

  OrvaneEventSink& events() { return *events_; }
  PluginServices& services() { return *services_; }

 private:
  // Runs `body` at once on the main thread, else posts it there.
  template <typename Body>
  static void onMain(Body&& body) {
    if (engine::isMainThread())
      body();
    else
      engine::postToMainThread(std::forward<Body>(body));
  }

  engine::MethodChannel methods_;
  engine::EventChannel eventChannel_;
  std::shared_ptr<OrvaneEventSink> events_ = std::make_shared<OrvaneEventSink>();
  std::unique_ptr<PluginServices> services_;
};

}  // namespace orvane::platform
