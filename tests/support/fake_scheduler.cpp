/*
 * Runs timers on a virtual clock that moves only inside advance(). after() and periodic() both go
 * through arm(), which adds a timer to an unsorted list. advance() then takes the earliest live
 * timer due by its target time, sets the clock to that due time, runs the callback on the caller's
 * stack and repeats. Cancelling only sets a flag; the next search drops flagged timers from the
 * list.
 */
#include "tests/support/fake_scheduler.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::test {

class FakeScheduler::Timer final : public ScheduledTask {
 public:
  Timer(Millis due, std::uint64_t sequence, Millis period, std::function<void()> callback)
      : due(due), sequence(sequence), period(period), callback(std::move(callback)) {}

  void cancel() override { cancelled_ = true; }
  bool isCancelled() const override { return cancelled_; }

  bool firesBefore(const Timer& other) const {
    return due != other.due ? due < other.due : sequence < other.sequence;
  }

  Millis due;
  std::uint64_t sequence;  // order of arming, for timers due at the same time
  Millis period;           // zero for a one-shot timer
  std::function<void()> callback;

 private:
  bool cancelled_ = false;
};

std::shared_ptr<ScheduledTask> FakeScheduler::after(Millis delay, std::function<void()> callback) {
  // A negative delay counts as zero. Even then the callback waits for an advance() and does not
  // run inside this call.
  return arm(std::max(delay, Millis(0)), Millis(0), std::move(callback));
}

std::shared_ptr<ScheduledTask> FakeScheduler::periodic(Millis period,
                                                       std::function<void()> callback) {
  // A period of zero is the mark of a one-shot timer, so it cannot be accepted here.
  if (period <= Millis(0))
    throw std::invalid_argument("FakeScheduler::periodic needs a positive period");
  return arm(period, period, std::move(callback));
}

std::shared_ptr<ScheduledTask> FakeScheduler::arm(Millis delay, Millis period,
                                                  std::function<void()> callback) {
  auto timer = std::make_shared<Timer>(now_ + delay, nextSequence_++, period, std::move(callback));
  timers_.push_back(timer);
  return timer;
}

void FakeScheduler::advance(Millis by) {
  // A negative step counts as zero, and advance(0) still fires timers that are due now.
  const Millis until = now_ + std::max(by, Millis(0));
  while (auto timer = takeNextDue(until)) {
    now_ = timer->due;
    // Re-armed before the callback runs, so the callback can cancel the next firing. The new due
    // time counts from the old one: with a period of 100, advancing from 0 by 250 fires at 100 and
    // 200 and leaves 300 pending. The new sequence puts it behind timers already armed for that
    // time.
    if (timer->period > Millis(0)) {
      timer->due += timer->period;
      timer->sequence = nextSequence_++;
      timers_.push_back(timer);
    }
    timer->callback();  // `timer` keeps the callable alive should the callback cancel it
  }
  now_ = std::max(now_, until);  // a callback may have advanced further itself
}

std::shared_ptr<FakeScheduler::Timer> FakeScheduler::takeNextDue(Millis until) {
  std::erase_if(timers_, [](const auto& timer) { return timer->isCancelled(); });
  auto next = std::min_element(timers_.begin(), timers_.end(),
                               [](const auto& a, const auto& b) { return a->firesBefore(*b); });
  // A timer due exactly at `until` still fires.
  if (next == timers_.end() || (*next)->due > until)
    return nullptr;
  auto timer = *next;
  timers_.erase(next);
  return timer;
}

std::size_t FakeScheduler::pendingCount() const {
  return static_cast<std::size_t>(std::count_if(
      timers_.begin(), timers_.end(), [](const auto& timer) { return !timer->isCancelled(); }));
}

}  // namespace orvane::test
