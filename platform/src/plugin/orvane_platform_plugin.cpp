#include "platform/src/plugin/orvane_platform_plugin.h"

#include "platform/src/plugin/orvane_contract.h"

namespace orvane::platform {

void OrvanePlatformPlugin::registerWith(engine::PluginRegistrar& registrar) {
  registrar.addPlugin(std::make_unique<OrvanePlatformPlugin>(registrar.messenger()));
}

OrvanePlatformPlugin::OrvanePlatformPlugin(engine::BinaryMessenger& messenger)
    : methods_(messenger, QString::fromLatin1(kMethodChannelName)),
      eventChannel_(messenger, QString::fromLatin1(kEventChannelName)) {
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
      [this](const engine::MethodCall& call, engine::MethodResult result) {
        handleOnMain(call, result);
      });
}

OrvanePlatformPlugin::~OrvanePlatformPlugin() {
  methods_.setMethodCallHandler({});
}

// The messenger delivers every call on the main thread.
void OrvanePlatformPlugin::handleOnMain(const engine::MethodCall& call,
                                        const engine::MethodResult& result) {
  if (call.method == QLatin1String("contractVersion")) {
    result.success(engine::EncodableMap{{QStringLiteral("version"), OrvaneContract::version}});
    return;
  }
  result.notImplemented();
}

}  // namespace orvane::platform
