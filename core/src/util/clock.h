#pragma once

#include <QElapsedTimer>
#include <chrono>

#include "core/src/util/instant.h"

namespace orvane {

// Wall time and a monotonic stopwatch. Tests use FakeClock (tests/support).
class Clock {
 public:
  virtual ~Clock() = default;
  // The current wall-clock time.
  virtual Instant now() const = 0;
  // Time elapsed on the clock's stopwatch (CLOCK_MONOTONIC); never goes backwards.
  virtual std::chrono::microseconds monotonic() const = 0;
};

// The clock of the running application; its stopwatch starts when it is created.
class SystemClock final : public Clock {
 public:
  SystemClock() { stopwatch_.start(); }
  Instant now() const override {
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
  }
  std::chrono::microseconds monotonic() const override {
    return std::chrono::microseconds(stopwatch_.nsecsElapsed() / 1000);
  }

 private:
  QElapsedTimer stopwatch_;
};

}  // namespace orvane
