#pragma once

#include <QString>

namespace orvane {

class SettingsStore;

// Whether updates follow the beta channel. The stored choice "lumeth.updates.beta-channel.v1"
// is tri-state: absent means the bundle's release channel decides.
struct UpdateChannel {
  // The stored choice when there is one, else whether the release channel is "beta".
  static bool betaEnabled(const QString& releaseChannel, const SettingsStore& settings);
  // The screens offer the choice once it was stored, or on the beta channel.
  static bool optionVisible(const QString& releaseChannel, const SettingsStore& settings);
};

}  // namespace orvane
