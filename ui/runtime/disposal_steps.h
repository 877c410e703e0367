#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>

#include "core/src/util/logger.h"

namespace orvane {

// One step of an ordered shutdown.
struct DisposalStep {
  QString name;
  std::function<QCoro::Task<void>()> run;
};

// Runs every step in order, each awaited, logging "disposing <name>" at FINE before it. A step
// that fails is logged at SEVERE ("<name> failed") and the next one still runs, so that a
// failing shutdown of one part cannot keep the settings from being flushed; after the last
// step the first failure is rethrown.
QCoro::Task<void> runDisposalSteps(QList<DisposalStep> steps, Logger log);

// A task that does `work` at once and completes (for steps that are not asynchronous).
QCoro::Task<void> runNow(std::function<void()> work);

}  // namespace orvane
