/*
 * Suspends the caller on a latch that a zero-delay QTimer sets from the event loop.
 */
#include "core/src/util/yield_to_event_loop.h"

#include <QTimer>

#include "core/src/util/async_latch.h"

namespace orvane {

QCoro::Task<void> yieldToEventLoop() {
  AsyncLatch latch;
  QTimer::singleShot(0, [latch] { latch.set(); });
  co_await latch.wait();
}

}  // namespace orvane
