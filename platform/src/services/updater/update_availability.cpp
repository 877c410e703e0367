/*
 * Picks the feed version to offer in one pass over the candidates: it drops those that cannot or
 * should not be offered and keeps the greatest build. UpdateChannel turns the beta choice into the
 * channel set that pass takes as an argument, and nothing is kept between calls. newestInstallable
 * runs the same pass and turns the position into a version to show.
 */
#include "platform/src/services/updater/update_availability.h"

#include "core/src/util/version_order.h"

namespace orvane::platform {

bool UpdateChannel::betaEnabled(const std::optional<bool>& chosen,
                                const std::optional<QString>& bundleChannel) {
  if (chosen)
    return *chosen;
  return bundleChannel == QString::fromLatin1(kBeta);
}

QSet<QString> UpdateChannel::allowedChannels(bool betaEnabled) {
  if (betaEnabled)
    return {QString::fromLatin1(kBeta)};
  // Candidates without a channel need no entry: newestInstallableIndex lets them through whatever
  // the set holds.
  return {};
}

std::optional<qsizetype> newestInstallableIndex(const QList<UpdateCandidate>& candidates,
                                                const QString& currentBuild,
                                                const std::optional<QString>& skippedBuild,
                                                const std::optional<QString>& skippedChannel,
                                                const QSet<QString>& allowedChannels) {
  if (currentBuild.isEmpty())
    return std::nullopt;
  std::optional<qsizetype> best;
  for (qsizetype i = 0; i < candidates.size(); ++i) {
    const UpdateCandidate& candidate = candidates[i];
    if (!candidate.installable)
      continue;
    if (candidate.channel && !allowedChannels.contains(*candidate.channel))
      continue;
    if (compareStandardVersions(currentBuild, candidate.buildVersion) != VersionOrder::ascending)
      continue;
    // With 120 skipped on the default channel (both channels absent), 110 and 120 are passed over
    // and 130 stays; a beta 115 is not affected, as its channel differs.
    if (skippedBuild && candidate.channel == skippedChannel &&
        compareStandardVersions(candidate.buildVersion, *skippedBuild) != VersionOrder::descending)
      continue;
    if (!best || compareStandardVersions(candidate.buildVersion, candidates[*best].buildVersion) ==
                     VersionOrder::descending)
      best = i;
  }
  return best;
}

std::optional<QString> newestInstallable(const QList<UpdateCandidate>& candidates,
                                         const QString& currentBuild,
                                         const std::optional<QString>& skippedBuild,
                                         const std::optional<QString>& skippedChannel,
                                         const QSet<QString>& allowedChannels) {
  const std::optional<qsizetype> best = newestInstallableIndex(
      candidates, currentBuild, skippedBuild, skippedChannel, allowedChannels);
  // There is no fall back to the next best candidate when the newest one has no display version of
  // its own.
  if (!best || candidates[*best].displayVersion == candidates[*best].buildVersion)
    return std::nullopt;
  return candidates[*best].displayVersion;
}

}  // namespace orvane::platform
