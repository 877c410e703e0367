#pragma once

#include <QCoroTask>
#include <functional>

#include "core/src/ports/app_paths.h"
#include "core/src/ports/overlay_port.h"
#include "core/src/ports/port_enums.h"
#include "core/src/ports/settings_store.h"
#include "core/src/ports/system_audio_recorder.h"
#include "core/src/ports/text_delivery.h"
#include "core/src/util/clock.h"
#include "core/src/util/localized_message.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// The platform pieces the coordinator itself uses; they outlive it.
struct CoordinatorPorts {
  Clock& clock;
  Scheduler& scheduler;
  SettingsStore& settings;
  OverlayPort& overlay;
  HostPlatform platform = HostPlatform::linux;
  // The message table's look-up, for the overlay's texts.
  LocalizedLookup lookup;
  // Copying text to the clipboard.
  TextDelivery* textDelivery = nullptr;
  // The folders; the one-time system-audio probe records into the meeting-upload folder.
  const AppPaths* paths = nullptr;
  // Absent on hosts without system-audio capture.
  SystemAudioRecorder* systemAudio = nullptr;
  // Opens a web address in the browser (an answer's source); absent where there is none.
  std::function<QCoro::Task<void>(QString)> openUrl;
};

}  // namespace orvane
