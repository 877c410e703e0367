/*
 * Routes the recorder channel's method calls to recorders held by id. "create" adds a recorder and
 * answers its id; other methods must name a held one, which "dispose" removes and the rest reach
 * through its own handle. The C function at the end adds the plug-in to an engine.
 */
#include "engine/plugins/audio_recorder/audio_recorder_plugin.h"

#include "engine/plugins/audio_recorder/audio_recorder_wire.h"
#include "engine/plugins/audio_recorder/recorder_instance.h"
#include "engine/src/engine.h"

namespace orvane::engine {

namespace wire = audio_recorder_wire;

AudioRecorderPlugin::AudioRecorderPlugin(BinaryMessenger& messenger)
    : messenger_(messenger), channel_(messenger, QString::fromLatin1(wire::kMethodChannel)) {
  channel_.setMethodCallHandler(
      [this](const MethodCall& call, MethodResult result) { handle(call, result); });
}

AudioRecorderPlugin::~AudioRecorderPlugin() {
  // The handler captures `this`, so it is taken off before the members it uses are destroyed.
  channel_.setMethodCallHandler({});
}

void AudioRecorderPlugin::registerWith(PluginRegistrar& registrar) {
  registrar.addPlugin(std::make_unique<AudioRecorderPlugin>(registrar.messenger()));
}

void AudioRecorderPlugin::handle(const MethodCall& call, const MethodResult& result) {
  if (call.method == u"create") {
    // Ids count up from 1 and are not reused, so a late call with a disposed id gets an error and
    // not another recorder.
    const qint64 id = nextId_++;
    recorders_.emplace(id, std::make_unique<RecorderInstance>(messenger_, channel_.name(), id));
    result.success(EncodableMap{{"recorderId", EncodableValue(std::int64_t{id})}});
    return;
  }
  const EncodableValue id = call.arguments.isMap()
                                ? call.arguments.toMap().value(QStringLiteral("recorderId"))
                                : EncodableValue();
  // An id that is not an integer becomes end(), sharing the error answer with an unknown one.
  const auto found = id.isInt() ? recorders_.find(id.toInt()) : recorders_.end();
  if (found == recorders_.end()) {
    result.error(wire::kInvalidArgument, QStringLiteral("no recorder with this recorderId"));
    return;
  }
  // deleteLater frees the recorder once control is back in the event loop. release() has to come
  // first: it leaves the map an empty pointer, so erase does not delete the object a second time.
  if (call.method == u"dispose") {
    // Answers in flight of the disposed recorder stay answerable: their results are copies.
    found->second.release()->deleteLater();
    recorders_.erase(found);
    result.success();
    return;
  }
  found->second->handle(call, result);
}

}  // namespace orvane::engine

extern "C" void orvaneAudioRecorderRegister(orvane::engine::Engine* engine) {
  if (engine == nullptr)
    return;
  orvane::engine::AudioRecorderPlugin::registerWith(engine->plugins().registrarFor(
      QString::fromLatin1(orvane::engine::audio_recorder_wire::kPluginName)));
}
