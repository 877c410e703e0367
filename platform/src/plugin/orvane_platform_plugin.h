#pragma once

#include <memory>

#include "engine/src/event_channel.h"
#include "engine/src/method_call.h"
#include "engine/src/method_channel.h"
#include "engine/src/method_result.h"
#include "engine/src/plugin.h"
#include "engine/src/plugin_registrar.h"
#include "platform/src/plugin/orvane_event_sink.h"

namespace orvane::platform {

// The one object through which the application reaches the native side: it answers the calls
// of the platform method channel and sends native events on the platform event channel.
class OrvanePlatformPlugin : public engine::Plugin {
 public:
  static constexpr const char* kPluginName = "OrvanePlatformPlugin";
  static constexpr const char* kMethodChannelName = "com.dravik.orvane/platform";
  static constexpr const char* kEventChannelName = "com.dravik.orvane/platform/events";

  // Creates the plug-in, opens both channels and hands the plug-in to the registrar, which
  // keeps it for the life of the engine.
  static void registerWith(engine::PluginRegistrar& registrar);

  explicit OrvanePlatformPlugin(engine::BinaryMessenger& messenger);
  ~OrvanePlatformPlugin() override;

  OrvaneEventSink& events() { return *events_; }

 private:
  void handleOnMain(const engine::MethodCall& call, const engine::MethodResult& result);

  engine::MethodChannel methods_;
  engine::EventChannel eventChannel_;
  std::shared_ptr<OrvaneEventSink> events_ = std::make_shared<OrvaneEventSink>();
};

}  // namespace orvane::platform
