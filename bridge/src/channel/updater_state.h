#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/orchestration/update_candidate.h"

namespace orvane {

// What the native updater reports: whether a feed is configured and a check may start now,
// the candidates of the last feed read, the newest available version and the version the user
// skipped.
struct UpdaterState {
  bool isConfigured = false;
  bool canCheckForUpdates = false;
  QList<UpdateCandidate> candidates;
  std::optional<QString> availableVersion;
  std::optional<QString> skippedVersion;

  bool operator==(const UpdaterState&) const = default;
};

}  // namespace orvane
