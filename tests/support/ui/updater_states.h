#pragma once

#include <optional>

#include "bridge/src/channel/updater_state.h"

namespace orvane::test {

// A configured updater's state: whether it can check now, and the version it offers.
inline UpdaterState configuredUpdater(bool canCheck,
                                      std::optional<QString> available = std::nullopt) {
  UpdaterState state;
  state.isConfigured = true;
  state.canCheckForUpdates = canCheck;
  state.availableVersion = std::move(available);
  return state;
}

}  // namespace orvane::test
