/*
 * Polls a condition from a coroutine, yielding to the event loop between checks until it holds or
 * a deadline passes.
 */
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include "core/src/util/yield_to_event_loop.h"

namespace orvane::test {

QCoro::Task<void> waitUntil(std::function<bool()> condition) {
  const QDeadlineTimer guard(10'000);
  while (!condition()) {
    // Checked only after the condition failed; on expiry the awaiting test resumes as usual, with
    // the failure recorded.
    if (guard.hasExpired()) {
      ADD_FAILURE() << "waitUntil: the condition never held";
      co_return;
    }
    co_await yieldToEventLoop();
  }
}

}  // namespace orvane::test
