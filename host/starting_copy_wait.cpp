#include "host/starting_copy_wait.h"

#include <QThread>
#include <algorithm>

namespace orvane {

std::chrono::milliseconds SteadyWaitClock::now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyWaitClock::pause(std::chrono::milliseconds duration) {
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

bool askUntilAnswered(const std::function<bool(std::chrono::milliseconds left)>& ask,
                      Deadline& deadline) {
  while (true) {
    if (ask(deadline.forATry()))
      return true;
    if (deadline.passed())
      return false;
    deadline.pauseBeforeRetry();
  }
}

}  // namespace starting_copy

}  // namespace orvane
