#pragma once

#include "core/src/ports/overlay_port.h"
#include "core/src/ports/port_enums.h"
#include "core/src/ports/settings_store.h"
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
};

}  // namespace orvane
