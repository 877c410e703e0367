#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// Waits for `work` at most `limit`, for shutdown steps that must not hold up quitting. On time-out
// the work is left to end unobserved, `timeoutMessage` (with %1 for the limit in milliseconds) is
// logged as a warning, and the result is false. A failure of `work` reaches the caller.
QCoro::Task<bool> waitBounded(Scheduler& scheduler, QCoro::Task<void> work, Millis limit,
                              const Logger& log, QString timeoutMessage);

}  // namespace orvane
