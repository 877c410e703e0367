/*
 * Asks the service for its version limits and evaluates the running version against them under the
 * given policy. The request is raced against a time limit, and an exception ends in the same
 * "disabled" decision as a policy that is off, so callers handle a single result type.
 */
#include "ui/runtime/upgrade_gate_reader.h"

#include "core/src/api/capabilities_api.h"
#include "core/src/api/capabilities_response.h"
#include "core/src/util/logger.h"
#include "core/src/util/with_timeout.h"

namespace orvane {

namespace {

// Owns the endpoint while the request runs: after a time-out nobody waits for it any more.
QCoro::Task<CapabilitiesResponse> fetchPublicCapabilities(ApiClient& client) {
  // Lives in this coroutine's frame, so it stays until the request ends even if the waiting side
  // has given up. The client is only referenced and must last as long.
  CapabilitiesApi api(client);
  auto fetching = api.fetchPublic();
  co_return co_await fetching;
}

}  // namespace

QCoro::Task<UpgradeGateDecision> UpgradeGateReader::read(ApiClient& client, QString appVersion,
                                                         UpgradeGatePolicy policy,
                                                         Scheduler& scheduler) {
  if (!policy.enabled)
    co_return UpgradeGateDecision::disabled();
  const Logger log(QStringLiteral("orvane.app.runtime"));
  try {
    // The time limit arrives as an exception from the co_await below, so it takes the same path as
    // a failed request.
    auto bounded = withTimeout(scheduler, fetchPublicCapabilities(client), kTimeout);
    const CapabilitiesResponse response = co_await bounded;
    const UpgradeGateDecision decision = evaluateUpgradeGate(appVersion, response.latestVersion,
                                                             response.minSupportedVersion, policy);
    log.info(upgradeGateLogLine(appVersion, decision));
    co_return decision;
  } catch (const std::exception& error) {
    // Logged as information, since start-up continues without the gate.
    log.info(QStringLiteral("client upgrade gate unavailable (ignored): ") +
             QString::fromUtf8(error.what()));
  }
  co_return UpgradeGateDecision::disabled();
}

}  // namespace orvane
