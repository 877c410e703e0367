#pragma once

#include <QCoroTask>

#include "core/src/orchestration/upgrade_gate.h"
#include "core/src/util/scheduler.h"

namespace orvane {

class ApiClient;

// The start-up minimum-version check. With the policy off it answers at once, without a
// request; otherwise it asks the service's public capabilities for at most 5 s. The outcome
// is only logged; any failure or time-out is logged and gives "no upgrade, nothing newer".
// Never fails.
class UpgradeGateReader {
 public:
  static constexpr Millis kTimeout{5000};

  static QCoro::Task<UpgradeGateDecision> read(ApiClient& client, QString appVersion,
                                               UpgradeGatePolicy policy, Scheduler& scheduler);
};

}  // namespace orvane
