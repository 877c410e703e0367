#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>

#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"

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

// Awaits `work` for at most `limit`; on time-out logs the warning "quit step "<name>" exceeded
// <limit>ms; abandoning it" and completes, leaving the work running. Its failure passes on.
QCoro::Task<void> boundedStep(Scheduler& scheduler, QString name, QCoro::Task<void> work,
                              Millis limit, Logger log);

// A task that does `work` at once and completes (for steps that are not asynchronous).
QCoro::Task<void> runNow(std::function<void()> work);

}  // namespace orvane
