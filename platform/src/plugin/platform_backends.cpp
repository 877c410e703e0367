#include "platform/src/plugin/platform_backends.h"

#include "platform/src/app/info_json_host_bundle.h"
#include "platform/src/app/process_launch_state.h"
#include "platform/src/os/fake/memory_native_preferences.h"
#include "platform/src/os/fake/memory_platform_backends.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/services/audio/orvane_audio_transcode_adapter.h"
#include "platform/src/services/audio/orvane_system_audio_adapter.h"
#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "platform/src/services/system/orvane_system_adapter.h"

namespace orvane::platform {

PlatformBackends defaultPlatformBackends() {
  // Each service runs in memory until its Linux backend takes its place here.
  PlatformBackends backends = memoryPlatformBackends();
  const InfoJsonHostBundle bundle = InfoJsonHostBundle::load(InfoJsonHostBundle::installedPath());
  const std::optional<QString> identifier = bundle.identifier();

  backends.bundle = [bundle] { return std::make_unique<InfoJsonHostBundle>(bundle); };
  backends.preferences = [identifier]() -> std::unique_ptr<NativePreferences> {
    // Without an identifier there is no file to name: the preferences last for this run.
    if (!identifier)
      return std::make_unique<MemoryNativePreferences>();
    return std::make_unique<JsonFileNativePreferences>(
        JsonFileNativePreferences::pathFor(*identifier), std::make_shared<SystemScheduler>());
  };
  backends.launch = [identifier] { return std::make_unique<ProcessLaunchState>(identifier); };
  backends.system = [bundle] {
    return std::make_unique<OrvaneSystemAdapter>(bundle.identifier(), bundle.information(),
                                                 OrvaneFolderRoots::standard());
  };
  backends.settings = [](NativePreferences& preferences) {
    return std::make_unique<OrvaneSettingsAdapter>(preferences);
  };
  backends.transcoder = [] { return std::make_unique<OrvaneAudioTranscodeAdapter>(); };
  backends.systemAudio = [](NativePreferences& preferences) {
    return std::make_unique<OrvaneSystemAudioAdapter>(preferences);
  };
  return backends;
}

}  // namespace orvane::platform
