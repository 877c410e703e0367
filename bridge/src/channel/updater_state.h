#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/orchestration/update_candidate.h"

namespace orvane {

// What the last check that ended found. "updateFound" also counts a newer build that has no
// version label of its own (no available version is then given); "skipped": the newer builds
// are the skipped version or older ones, which only a check the user asks for offers.
enum class UpdateCheckResult { upToDate, updateFound, skipped, failed };

// The wire names ("upToDate", "updateFound", "skipped", "failed"); anything else is no result.
std::optional<UpdateCheckResult> updateCheckResultFromWire(const std::optional<QString>& name);

// What the native updater reports: whether a feed is configured and a check may start now,
// the candidates of the last feed read, the newest available version, the version the user
// skipped and what the last check found.
struct UpdaterState {
  bool isConfigured = false;
  bool canCheckForUpdates = false;
  QList<UpdateCandidate> candidates;
  std::optional<QString> availableVersion;
  std::optional<QString> skippedVersion;
  // None until a check has ended.
  std::optional<UpdateCheckResult> lastCheck;

  bool operator==(const UpdaterState&) const = default;
};

}  // namespace orvane
