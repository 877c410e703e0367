// Feeds arbitrary bytes, as the update feed fetched from the network, to the feed reader and to
// the choice of the update worth offering. The reader answers items with a version or a
// std::runtime_error; the version order compares every pair of versions consistently; and the
// chosen item is installable, on an allowed channel, newer than the running build, and no other
// such item is newer.
#include <QSet>
#include <stdexcept>

#include "core/src/util/version_order.h"
#include "platform/src/services/updater/update_availability.h"
#include "platform/src/services/updater/update_feed.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;
using namespace orvane::platform;

namespace {

VersionOrder reversed(VersionOrder order) {
  switch (order) {
    case VersionOrder::ascending:
      return VersionOrder::descending;
    case VersionOrder::descending:
      return VersionOrder::ascending;
    case VersionOrder::same:
      break;
  }
  return VersionOrder::same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QList<UpdateFeedItem> items;
  try {
    items = parseUpdateFeed(fuzz::bytesOf(data, size));
  } catch (const std::runtime_error&) {
    return 0;  // the check reports a broken feed
  }
  UpdateHostFacts host;
  host.architecture = QStringLiteral("x86_64");
  host.systemVersion = QStringLiteral("6.1.0-13-amd64");
  host.currentBuild = QStringLiteral("0.1.0");

  QList<UpdateCandidate> candidates;
  for (const UpdateFeedItem& item : items) {
    FUZZ_REQUIRE(!item.version.isEmpty() && !item.displayVersion.isEmpty());
    candidates.append(candidateOf(item, host));
  }
  for (const UpdateCandidate& left : candidates) {
    FUZZ_REQUIRE(compareStandardVersions(left.buildVersion, left.buildVersion) ==
                 VersionOrder::same);
    for (const UpdateCandidate& right : candidates) {
      FUZZ_REQUIRE(compareStandardVersions(left.buildVersion, right.buildVersion) ==
                   reversed(compareStandardVersions(right.buildVersion, left.buildVersion)));
    }
  }

  const QSet<QString> allowed{QStringLiteral("beta")};
  const auto eligible = [&](const UpdateCandidate& candidate) {
    return candidate.installable && (!candidate.channel || allowed.contains(*candidate.channel)) &&
           compareStandardVersions(candidate.buildVersion, host.currentBuild) ==
               VersionOrder::descending;
  };
  const std::optional<qsizetype> best =
      newestInstallableIndex(candidates, host.currentBuild, std::nullopt, std::nullopt, allowed);
  if (!best) {
    for (const UpdateCandidate& candidate : candidates)
      FUZZ_REQUIRE(!eligible(candidate));
    return 0;
  }
  FUZZ_REQUIRE(*best >= 0 && *best < candidates.size() && eligible(candidates[*best]));
  for (const UpdateCandidate& candidate : candidates) {
    if (eligible(candidate))
      FUZZ_REQUIRE(
          compareStandardVersions(candidate.buildVersion, candidates[*best].buildVersion) !=
          VersionOrder::descending);
  }
  return 0;
}
