#pragma once

#include <algorithm>
#include <chrono>

#include "core/src/util/clock.h"
#include "tests/support/fake_scheduler.h"

namespace orvane::test {

// A Clock the test sets and advances. Bound to a FakeScheduler, it also moves with the
// scheduler's virtual time (a timer's callback reads the time it was due), and advancing the
// clock advances the scheduler.
class FakeClock final : public Clock {
 public:
  // 2024-01-01T00:00:00Z
  static constexpr Instant kDefaultStart{std::chrono::seconds(1704067200)};

  explicit FakeClock(Instant start = kDefaultStart) : wallAtZero_(start) {}
  explicit FakeClock(FakeScheduler& scheduler, Instant start = kDefaultStart)
      : scheduler_(&scheduler), wallAtZero_(start - elapsed()) {}

  Instant now() const override { return wallAtZero_ + elapsed(); }
  std::chrono::microseconds monotonic() const override { return elapsed(); }

  // Moves both the wall time and the stopwatch forward (never back). Bound to a scheduler, whole
  // milliseconds go through FakeScheduler::advance, firing the timers that fall due.
  void advance(std::chrono::microseconds by) {
    by = std::max(by, std::chrono::microseconds(0));
    if (scheduler_) {
      const auto millis = std::chrono::floor<Millis>(by);
      scheduler_->advance(millis);
      by -= millis;
    }
    ownElapsed_ += by;
  }
  // Sets the wall time only: the stopwatch never goes backwards.
  void setNow(Instant now) { wallAtZero_ = now - elapsed(); }

 private:
  std::chrono::microseconds elapsed() const {
    return ownElapsed_ + (scheduler_ ? std::chrono::microseconds(scheduler_->now())
                                     : std::chrono::microseconds(0));
  }

  FakeScheduler* scheduler_ = nullptr;
  std::chrono::microseconds ownElapsed_{0};
  Instant wallAtZero_;  // the wall time when elapsed() was zero
};

}  // namespace orvane::test
