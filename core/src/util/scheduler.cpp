#include "core/src/util/scheduler.h"

#include <QTimer>
#include <algorithm>
#include <limits>

#include "core/src/util/async_latch.h"

namespace orvane {

namespace {

// QTimer keeps its interval as an int of milliseconds (Qt 6.4 truncates a longer std::chrono
// value, so 2^31 ms would never fire and 2^32 + 1 ms would fire at once): a longer delay is
// waited out in steps of at most this.
constexpr Millis kLongestStep{std::numeric_limits<int>::max()};

// A pending timer keeps itself alive (like a timer of the event loop), so a caller may drop
// the returned handle; it lets go of itself once it fired (one-shot) or was cancelled.
class TimerTask final : public ScheduledTask, public std::enable_shared_from_this<TimerTask> {
 public:
  TimerTask(Millis interval, bool periodic, std::function<void()> callback)
      : timer_(new QTimer),
        // A deadline already passed fires at once (QTimer refuses a negative interval).
        interval_(std::max(interval, Millis(0))),
        periodic_(periodic),
        callback_(std::move(callback)) {
    timer_->setTimerType(Qt::PreciseTimer);
    // A delay that fits one QTimer runs as one (periodic timers keep QTimer's own rhythm);
    // a longer one is re-armed step by step.
    timer_->setSingleShot(!periodic_ || interval_ > kLongestStep);
  }
  ~TimerTask() override { timer_->deleteLater(); }

  void start() {
    self_ = shared_from_this();
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { stepEnded(); });
    beginPeriod();
  }

  void cancel() override {
    if (cancelled_)
      return;
    cancelled_ = true;
    timer_->stop();
    self_.reset();  // may destroy this: nothing touches members afterwards
  }
  bool isCancelled() const override { return cancelled_; }

 private:
  void beginPeriod() {
    left_ = interval_;
    armStep();
  }

  void armStep() {
    const Millis step = std::min(left_, kLongestStep);
    left_ -= step;
    timer_->start(static_cast<int>(step.count()));
  }

  void stepEnded() {
    if (cancelled_)
      return;
    if (left_ > Millis(0)) {
      armStep();
      return;
    }
    // Keep this task and its callable alive while the callback runs: it may cancel the task.
    std::shared_ptr<TimerTask> keep = self_;
    if (!periodic_)
      self_.reset();
    auto callback = callback_;
    callback();
    if (periodic_ && !cancelled_ && timer_->isSingleShot())
      beginPeriod();
  }

  QTimer* timer_;  // deleted later: the task may die inside the timer's own signal
  Millis interval_;
  Millis left_{0};  // of the current period, beyond the step under way
  bool periodic_;
  std::function<void()> callback_;
  bool cancelled_ = false;
  std::shared_ptr<TimerTask> self_;
};

std::shared_ptr<ScheduledTask> startTimer(Millis interval, bool periodic,
                                          std::function<void()> callback) {
  auto task = std::make_shared<TimerTask>(interval, periodic, std::move(callback));
  task->start();
  return task;
}

// An alarm over after(): each arming is a task of its own.
class TaskAlarm final : public Alarm {
 public:
  TaskAlarm(Scheduler& scheduler, std::function<void()> callback)
      : scheduler_(scheduler), callback_(std::move(callback)) {}

  void arm(Millis delay) override {
    pending_ = true;
    slot_.arm(scheduler_.after(delay, [this] {
      pending_ = false;
      const std::function<void()> callback = callback_;
      callback();  // may destroy this
    }));
  }
  void stop() override {
    pending_ = false;
    slot_.cancel();
  }
  bool isPending() const override { return pending_; }

 private:
  Scheduler& scheduler_;
  std::function<void()> callback_;
  bool pending_ = false;
  TaskSlot slot_;
};

// An alarm over one QTimer of the calling thread. A delay longer than a QTimer holds is waited
// out in steps, as for the scheduler's tasks.
class TimerAlarm final : public Alarm {
 public:
  explicit TimerAlarm(std::function<void()> callback)
      : timer_(new QTimer), callback_(std::move(callback)) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { stepEnded(); });
  }
  // The timer goes later: the alarm may be destroyed by its own callback, inside the timer's
  // signal. Stopped and cut off now, so that a timeout before the deletion reaches no one.
  ~TimerAlarm() override {
    timer_->stop();
    timer_->disconnect();
    timer_->deleteLater();
  }

  void arm(Millis delay) override {
    left_ = std::max(delay, Millis(0));
    pending_ = true;
    armStep();
  }
  void stop() override {
    pending_ = false;
    timer_->stop();
  }
  bool isPending() const override { return pending_; }

 private:
  void armStep() {
    const Millis step = std::min(left_, kLongestStep);
    left_ -= step;
    timer_->start(static_cast<int>(step.count()));
  }
  void stepEnded() {
    if (!pending_)
      return;
    if (left_ > Millis(0)) {
      armStep();
      return;
    }
    pending_ = false;
    const std::function<void()> callback = callback_;
    callback();  // may destroy this
  }

  QTimer* timer_;
  std::function<void()> callback_;
  Millis left_{0};
  bool pending_ = false;
};

}  // namespace

std::unique_ptr<Alarm> Scheduler::alarm(std::function<void()> callback) {
  return std::make_unique<TaskAlarm>(*this, std::move(callback));
}

std::unique_ptr<Alarm> SystemScheduler::alarm(std::function<void()> callback) {
  return std::make_unique<TimerAlarm>(std::move(callback));
}

std::shared_ptr<ScheduledTask> SystemScheduler::after(Millis delay,
                                                      std::function<void()> callback) {
  return startTimer(delay, false, std::move(callback));
}

std::shared_ptr<ScheduledTask> SystemScheduler::periodic(Millis period,
                                                         std::function<void()> callback) {
  return startTimer(period, true, std::move(callback));
}

QCoro::Task<void> Scheduler::sleep(Millis delay, CancellationToken token) {
  token.throwIfCancelled();
  AsyncLatch done;
  auto timer = after(delay, [done] { done.set(); });
  auto subscription = token.onCancelled([done] { done.set(); });
  co_await done.wait();
  timer->cancel();
  token.throwIfCancelled();
}

}  // namespace orvane
