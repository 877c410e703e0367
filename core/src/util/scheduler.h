#pragma once

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>

#include "core/src/util/cancellation_token.h"

namespace orvane {

using Millis = std::chrono::milliseconds;

// A timer started by a Scheduler. The first cancel() stops it; later calls do nothing, and
// cancelling a one-shot task that already fired has no effect.
class ScheduledTask {
 public:
  virtual ~ScheduledTask() = default;
  virtual void cancel() = 0;
  virtual bool isCancelled() const = 0;
};

// One timer armed again and again: for a caller that waits for one moment after another (a
// motion's next frame), without a new timer for each. Arming it while pending moves the moment;
// it fires once per arming. The callback may destroy the alarm.
class Alarm {
 public:
  virtual ~Alarm() = default;
  // Fires `delay` from now (a negative delay counts as zero), replacing a pending moment.
  virtual void arm(Millis delay) = 0;
  virtual void stop() = 0;
  virtual bool isPending() const = 0;
};

// Every delay of the logic goes through a Scheduler, so tests can drive time with
// FakeScheduler (tests/support). Callbacks run on the event loop, never concurrently.
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  // Calls `callback` once after `delay` (a negative delay counts as zero).
  virtual std::shared_ptr<ScheduledTask> after(Millis delay, std::function<void()> callback) = 0;
  // Calls `callback` every `period` until cancelled.
  virtual std::shared_ptr<ScheduledTask> periodic(Millis period,
                                                  std::function<void()> callback) = 0;
  // An alarm that calls `callback` each time an arming of it falls due. This one arms a task of
  // after() each time; a scheduler may keep one timer instead.
  virtual std::unique_ptr<Alarm> alarm(std::function<void()> callback);

  // Completes after `delay`; throws OperationCancelledException when `token` is cancelled
  // first (the timer is then stopped).
  QCoro::Task<void> sleep(Millis delay, CancellationToken token = CancellationToken());
};

// Holds at most one pending task: arming it cancels the task it held. The slot does not learn
// that a one-shot task fired; a fired task counts as armed until the slot is cancelled or
// re-armed.
class TaskSlot {
 public:
  TaskSlot() = default;
  TaskSlot(const TaskSlot&) = delete;
  TaskSlot& operator=(const TaskSlot&) = delete;
  ~TaskSlot() { cancel(); }

  void arm(std::shared_ptr<ScheduledTask> task) {
    cancel();
    task_ = std::move(task);
  }
  void cancel() {
    // Empty before the task lets go of its callback, whose captures may reach this slot.
    if (auto task = std::move(task_))
      task->cancel();
  }
  bool isArmed() const { return task_ && !task_->isCancelled(); }

 private:
  std::shared_ptr<ScheduledTask> task_;
};

// The scheduler of the running application, over QTimer on the calling thread's event loop.
// Every delay is honoured in full, also one longer than a QTimer can hold (about 24.8 days).
class SystemScheduler final : public Scheduler {
 public:
  std::shared_ptr<ScheduledTask> after(Millis delay, std::function<void()> callback) override;
  std::shared_ptr<ScheduledTask> periodic(Millis period, std::function<void()> callback) override;
  // Over one QTimer, re-armed rather than made anew for each moment.
  std::unique_ptr<Alarm> alarm(std::function<void()> callback) override;
};

}  // namespace orvane
