#pragma once

#include <QString>
#include <map>
#include <memory>

#include "engine/plugins/engine_plugins_export.h"
#include "engine/src/method_channel.h"
#include "engine/src/plugin.h"
#include "engine/src/plugin_registrar.h"

namespace orvane::engine {

class Engine;
class RecorderInstance;

// The engine's audio recorder: any number of recorders by id, each recording the default
// PulseAudio source (audio_recorder_wire.h). Main thread only.
class AudioRecorderPlugin : public Plugin {
 public:
  explicit AudioRecorderPlugin(BinaryMessenger& messenger);
  ~AudioRecorderPlugin() override;

  static void registerWith(PluginRegistrar& registrar);

 private:
  void handle(const MethodCall& call, const MethodResult& result);

  BinaryMessenger& messenger_;
  MethodChannel channel_;
  qint64 nextId_ = 1;
  std::map<qint64, std::unique_ptr<RecorderInstance>> recorders_;
};

}  // namespace orvane::engine

// Registers the audio recorder plug-in with the engine; called once by the host.
extern "C" ORVANE_ENGINE_PLUGINS_EXPORT void orvaneAudioRecorderRegister(
    orvane::engine::Engine* engine);
