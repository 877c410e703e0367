#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/util/logger.h"

namespace orvane {

// Lets `task` run on with nobody awaiting it. QCoro drops the failure of a task nobody awaits,
// so this awaits it and logs a failure as SEVERE with `what` as the message and the error text
// ("history flush failed", "boom"); a cancellation is expected and logged as FINE.
void detach(QCoro::Task<void> task, Logger logger, QString what);

}  // namespace orvane
