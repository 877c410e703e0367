#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "core/src/orchestration/update_candidate.h"

namespace orvane::platform {

// Which update channels the user follows. The choice is the application's: it keeps it among
// its own settings and tells the updater of it ("updaterChannelDidChange").
struct UpdateChannel {
  static constexpr const char* kBeta = "beta";

  // The application's choice once it told one, else whether the bundle's release channel is
  // "beta" (what the application decides while nothing is stored).
  static bool betaEnabled(const std::optional<bool>& chosen,
                          const std::optional<QString>& bundleChannel);
  // {"beta"} while the beta channel is followed, else none.
  static QSet<QString> allowedChannels(bool betaEnabled);
};

// The position of the newest installable candidate worth offering, by the feed's version
// order: newer than the running build, on an allowed channel, and newer than the version
// skipped on its channel. On a tie the earlier one stays.
std::optional<qsizetype> newestInstallableIndex(const QList<UpdateCandidate>& candidates,
                                                const QString& currentBuild,
                                                const std::optional<QString>& skippedBuild,
                                                const std::optional<QString>& skippedChannel,
                                                const QSet<QString>& allowedChannels);

// The newest installable candidate worth offering, by the feed's version order: newer than the
// running build, on an allowed channel, and newer than the version skipped on its channel. Its
// display version, or none (also when the display version only repeats the build version).
std::optional<QString> newestInstallable(const QList<UpdateCandidate>& candidates,
                                         const QString& currentBuild,
                                         const std::optional<QString>& skippedBuild,
                                         const std::optional<QString>& skippedChannel,
                                         const QSet<QString>& allowedChannels);

}  // namespace orvane::platform
