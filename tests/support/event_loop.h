#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace orvane::testing {

// Processes events until done() holds; false if it still does not after a generous bound
// (a hang guard for work on other threads, not a timing assertion).
template <typename Predicate>
bool runEventsUntil(Predicate done, int boundMs = 10000) {
  QDeadlineTimer deadline(boundMs);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// Delivers everything already queued on this thread's event loop, including what that work
// queues in turn, a bounded number of rounds.
inline void drainEvents(int rounds = 10) {
  for (int i = 0; i < rounds; ++i)
    QCoreApplication::processEvents();
}

}  // namespace orvane::testing
