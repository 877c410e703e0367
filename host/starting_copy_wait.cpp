/*
 * Alternates between trying to take what another copy holds and asking that copy to answer, until
 * one of the two settles the wait or the deadline runs out. The loop reads time and sleeps only
 * through the deadline's clock, so a test clock can drive its timing.
 */
#include "host/starting_copy_wait.h"

#include <QThread>
#include <algorithm>

namespace orvane {

std::chrono::milliseconds SteadyWaitClock::now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyWaitClock::pause(std::chrono::milliseconds duration) {
  // Without the clamp, a negative count would turn into an enormous unsigned sleep.
  QThread::msleep(static_cast<unsigned long>(std::max<qint64>(duration.count(), 0)));
}

namespace starting_copy {

std::chrono::milliseconds Deadline::left() const {
  return std::max(end_ - clock_.now(), std::chrono::milliseconds(0));
}

std::chrono::milliseconds Deadline::forATry() const {
  return std::max(left(), std::chrono::milliseconds(1));
}

void Deadline::pauseBeforeRetry() {
  const std::chrono::milliseconds pause = std::min(kRetryPause, left());
  if (pause > std::chrono::milliseconds(0))
    clock_.pause(pause);
}

WaitEnd waitForOtherCopy(const std::function<Take()>& take,
                         const std::function<AskOutcome(std::chrono::milliseconds left)>& ask,
                         Deadline& deadline, bool unresponsive) {
  while (true) {
    switch (take()) {
      case Take::taken:
        return {WaitEnd::Kind::taken, unresponsive};
      case Take::hopeless:
        return {WaitEnd::Kind::hopeless, unresponsive};
      case Take::held:
        break;
    }
    const AskOutcome asked = ask(deadline.forATry());
    if (asked == AskOutcome::answered)
      return {WaitEnd::Kind::answered, unresponsive};
    // Once an ask was silent this stays true, whatever later asks find.
    unresponsive = unresponsive || asked == AskOutcome::silent;
    // Tested after the ask, so even a deadline that had passed on entry gets one take and one ask.
    if (deadline.passed())
      return {WaitEnd::Kind::passed, unresponsive};
    deadline.pauseBeforeRetry();
  }
}

}  // namespace starting_copy

}  // namespace orvane
