/*
 * Combines the stored beta choice with the release channel. On a beta release, a stored false
 * turns beta updates off yet leaves the option visible, so the choice can be reversed.
 */
#include "ui/kit/state/update_channel.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

namespace {

const QString kBeta = QStringLiteral("beta");

}  // namespace

bool UpdateChannel::betaEnabled(const QString& releaseChannel, const SettingsStore& settings) {
  if (const std::optional<bool> stored =
          settings.getBool(settings_registry::updatesBetaChannel.name))
    return *stored;
  return releaseChannel == kBeta;
}

bool UpdateChannel::optionVisible(const QString& releaseChannel, const SettingsStore& settings) {
  return settings.contains(settings_registry::updatesBetaChannel.name) || releaseChannel == kBeta;
}

}  // namespace orvane
