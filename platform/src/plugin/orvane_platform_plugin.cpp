#include "platform/src/plugin/orvane_platform_plugin.h"

#include "engine/src/main_thread.h"
#include "platform/src/plugin/orvane_method_table.h"

namespace orvane::platform {

OrvanePlatformPlugin& OrvanePlatformPlugin::registerWith(engine::PluginRegistrar& registrar,
                                                         PlatformBackends backends) {
  auto plugin = std::make_unique<OrvanePlatformPlugin>(registrar.messenger(), std::move(backends));
  OrvanePlatformPlugin& registered = *plugin;
  registrar.addPlugin(std::move(plugin));
  onMain([&registered] { registered.services_->startObserving(); });
  return registered;
}

OrvanePlatformPlugin::OrvanePlatformPlugin(engine::BinaryMessenger& messenger,
                                           PlatformBackends backends)
    : methods_(messenger, QString::fromLatin1(kMethodChannelName)),
      eventChannel_(messenger, QString::fromLatin1(kEventChannelName)),
      services_(std::make_unique<PluginServices>(std::move(backends), events_)) {
  // The handlers hold the sink weakly: a late call after the plug-in is gone does nothing.
  std::weak_ptr<OrvaneEventSink> sink = events_;
  eventChannel_.setStreamHandler(
      {[sink](const engine::EncodableValue&, engine::EventSink eventSink) {
         if (auto target = sink.lock())
           target->onListen(std::move(eventSink));
       },
       [sink](const engine::EncodableValue&) {
         if (auto target = sink.lock())
           target->onCancel();
       }});
  methods_.setMethodCallHandler(
      [this](const engine::MethodCall& call, const engine::MethodResult& result) {
        // The messenger delivers every call on the main thread, so this runs at once; a call
        // from elsewhere would run after the work already queued there.
        if (engine::isMainThread()) {
          dispatchMethodCall(*services_, call, result);
          return;
        }
        engine::postToMainThread(
            [this, call, result] { dispatchMethodCall(*services_, call, result); });
      });
}

OrvanePlatformPlugin::~OrvanePlatformPlugin() {
  methods_.setMethodCallHandler({});
}

}  // namespace orvane::platform
