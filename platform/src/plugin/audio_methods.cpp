/*
 * Handles the method calls for audio transcoding and system audio recording. Each handler checks
 * its required arguments, passes the work to a service and answers through the method result.
 * Transcoding and starting a recording report through a callback, while pause, resume and stop
 * return their outcome directly; both ways end in respondSystemAudio().
 */
#include "platform/src/plugin/method_handlers.h"

namespace orvane::platform::methods {

namespace {

// Answers the map, or the service's error unchanged.
void respondSystemAudio(const engine::MethodResult& result,
                        const Outcome<engine::EncodableMap>& outcome) {
  // The outcome holds either an error or a map. Testing for the error first is what makes the
  // std::get below certain to find the map.
  if (const auto* error = std::get_if<OrvaneChannelError>(&outcome)) {
    error->answer(result);
    return;
  }
  result.success(std::get<engine::EncodableMap>(outcome));
}

}  // namespace

void transcodeToFlac(PluginServices& services, const OrvaneArgs& args,
                     const engine::MethodResult& result) {
  // Both arguments are checked before the service is called, and each refusal returns at once, so
  // a refused call starts no work and gets no second answer.
  const std::optional<QString> source = args.requiredString(QStringLiteral("sourcePath"));
  if (!source) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("sourcePath is required"));
    return;
  }
  const std::optional<QString> target = args.requiredString(QStringLiteral("targetDirectory"));
  if (!target) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("targetDirectory is required"));
    return;
  }
  // The answer may come from the work queue: the engine carries it back to the main thread.
  services.audioTranscode().transcodeToFlac(*source, *target,
                                            [result](const Outcome<engine::EncodableMap>& outcome) {
                                              // The lambda captured the result by value, because
                                              // it may run after this handler has returned and its
                                              // reference parameter is gone.
                                              respondSystemAudio(result, outcome);
                                            });
}

void systemAudioStart(PluginServices& services, const OrvaneArgs& args,
                      const engine::MethodResult& result) {
  const std::optional<QString> path = args.requiredString(QStringLiteral("path"));
  if (!path) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("path is required"));
    return;
  }
  // As with transcoding, the callback carries its own copy of the result; nothing is answered
  // here.
  services.systemAudioAdapter().start(*path,
                                      [result](const Outcome<engine::EncodableMap>& outcome) {
                                        respondSystemAudio(result, outcome);
                                      });
}

void systemAudioPause(PluginServices& services, const OrvaneArgs&,
                      const engine::MethodResult& result) {
  respondSystemAudio(result, services.systemAudioAdapter().pause());
}

void systemAudioResume(PluginServices& services, const OrvaneArgs&,
                       const engine::MethodResult& result) {
  respondSystemAudio(result, services.systemAudioAdapter().resume());
}

void systemAudioStop(PluginServices& services, const OrvaneArgs&,
                     const engine::MethodResult& result) {
  respondSystemAudio(result, services.systemAudioAdapter().stop());
}

void systemAudioCancel(PluginServices& services, const OrvaneArgs&,
                       const engine::MethodResult& result) {
  // Unlike stop, cancelling has no outcome to pass on, so the caller gets an empty answer.
  services.systemAudioAdapter().cancel();
  answerEmpty(result);
}

}  // namespace orvane::platform::methods
