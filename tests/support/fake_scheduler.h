#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/src/util/scheduler.h"

namespace orvane::test {

// A Scheduler on virtual time: nothing fires until the test advances the time. Timers due at
// the same time fire in the order they were armed; a timer armed by a callback fires within
// the same advance when it falls due in it. Like the system scheduler it keeps a pending
// timer alive when its handle is dropped.
class FakeScheduler final : public Scheduler {
 public:
  std::shared_ptr<ScheduledTask> after(Millis delay, std::function<void()> callback) override;
  // `period` must be positive.
  std::shared_ptr<ScheduledTask> periodic(Millis period, std::function<void()> callback) override;

  // Moves the time forward by `by`, firing every timer that falls due on the way, each at its
  // own time (now() reads its due time inside the callback).
  void advance(Millis by);

  // Virtual time since the scheduler was created.
  Millis now() const { return now_; }
  // Timers that will still fire (not cancelled, one-shot timers not fired yet).
  std::size_t pendingCount() const;

 private:
  class Timer;
  std::shared_ptr<ScheduledTask> arm(Millis delay, Millis period, std::function<void()> callback);
  std::shared_ptr<Timer> takeNextDue(Millis until);

  Millis now_{0};
  std::uint64_t nextSequence_ = 0;
  std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace orvane::test
