#pragma once

#include <QCoroTask>

namespace orvane {

// Lets the event loop run once (a zero-length timer) before the coroutine goes on, so that a
// burst of work hands over to drawing, timers and other tasks between its steps.
QCoro::Task<void> yieldToEventLoop();

}  // namespace orvane
