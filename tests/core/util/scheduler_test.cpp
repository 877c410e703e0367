/*
 * Pins down the order and lifetime rules of timers, first on a clock the tests move with
 * advance(), then on real timers. On virtual time a test arms callbacks, advances by an exact
 * amount and compares which fired and when, so the expected lists can be worked out by hand. On
 * real timers runTask() drives the waiting, and a longer sleep or a latch marks the point where
 * the outcome is checked. The alarm tests are written once against Scheduler and run over both
 * kinds, each supplying its own way to let time pass.
 */
#include "core/src/util/scheduler.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/src/util/async_latch.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::FakeScheduler;
using test::runTask;

// Records which callback fired at which virtual time.
struct FiringLog {
  explicit FiringLog(FakeScheduler& scheduler) : scheduler(scheduler) {}
  // The callback reads the clock when it fires, not when it is armed. It keeps a bare pointer to
  // this log, so the log must outlive every advance() that can reach it.
  std::function<void()> record(QString name) {
    return [this, name] { fired.emplace_back(name, scheduler.now().count()); };
  }
  FakeScheduler& scheduler;
  // Virtual milliseconds counted from zero, in firing order.
  std::vector<std::pair<QString, long long>> fired;
};

using Firings = std::vector<std::pair<QString, long long>>;

// The latch comes in by value so that the coroutine frame holds it across the suspension; copies
// share one state, so setting another copy ends the wait.
QCoro::Task<void> awaitLatch(AsyncLatch latch) {
  co_await latch.wait();
}

TEST(FakeScheduler, FiresByDueTimeThenByArmingOrder) {
  FakeScheduler scheduler;
  FiringLog log(scheduler);
  scheduler.after(Millis(30), log.record("c"));
  scheduler.after(Millis(10), log.record("a"));
  scheduler.after(Millis(30), log.record("d"));
  scheduler.after(Millis(10), log.record("b"));
  scheduler.after(Millis(31), log.record("late"));

  // Stops one millisecond short of 30, then takes the last step: a timer due exactly at the new
  // time counts as due, while the one at 31 stays pending.
  scheduler.advance(Millis(29));
  EXPECT_EQ(log.fired, (Firings{{"a", 10}, {"b", 10}}));
  scheduler.advance(Millis(1));
  EXPECT_EQ(log.fired, (Firings{{"a", 10}, {"b", 10}, {"c", 30}, {"d", 30}}));
  EXPECT_EQ(scheduler.now(), Millis(30));
  EXPECT_EQ(scheduler.pendingCount(), 1u);
}

TEST(FakeScheduler, TimersArmedByACallbackFireInTheSameAdvanceWhenDue) {
  FakeScheduler scheduler;
  FiringLog log(scheduler);
  // Delays armed in here count from 100, the time at which this callback fires, not from the 200
  // that the advance is heading for: "soon" is due at 150 and "beyond" at 201, one past the end.
  scheduler.after(Millis(100), [&] {
    log.record("first")();
    scheduler.after(Millis(0), log.record("now"));
    scheduler.after(Millis(50), log.record("soon"));
    scheduler.after(Millis(101), log.record("beyond"));
  });
  scheduler.after(Millis(100), log.record("second"));

  scheduler.advance(Millis(200));
  // "now" was armed after "second", so it fires after it at the same time.
  EXPECT_EQ(log.fired, (Firings{{"first", 100}, {"second", 100}, {"now", 100}, {"soon", 150}}));
  EXPECT_EQ(scheduler.pendingCount(), 1u);
  scheduler.advance(Millis(1));
  EXPECT_EQ(log.fired.back(), (std::pair<QString, long long>{"beyond", 201}));
}

TEST(FakeScheduler, ZeroAndNegativeDelaysFireOnTheNextAdvance) {
  FakeScheduler scheduler;
  FiringLog log(scheduler);
  scheduler.after(Millis(-5), log.record("negative"));
  scheduler.after(Millis(0), log.record("zero"));
  // Arming never runs the callback within the call, even when the delay has already passed.
  EXPECT_TRUE(log.fired.empty());
  scheduler.advance(Millis(0));
  // The negative delay is recorded at 0, not at -5.
  EXPECT_EQ(log.fired, (Firings{{"negative", 0}, {"zero", 0}}));
}

TEST(FakeScheduler, PeriodicTimerIsReArmedAfterTimersAlreadyDueThen) {
  FakeScheduler scheduler;
  FiringLog log(scheduler);
  auto tick = scheduler.periodic(Millis(100), log.record("tick"));
  scheduler.after(Millis(200), log.record("once"));
  scheduler.advance(Millis(350));
  // The second tick was re-armed at 100, after "once" was armed.
  EXPECT_EQ(log.fired, (Firings{{"tick", 100}, {"once", 200}, {"tick", 200}, {"tick", 300}}));
  // The one left is the tick due at 400.
  EXPECT_EQ(scheduler.pendingCount(), 1u);
  tick->cancel();
  EXPECT_EQ(scheduler.pendingCount(), 0u);
  scheduler.advance(Millis(1000));
  EXPECT_EQ(log.fired.size(), 4u);
}

TEST(FakeScheduler, PeriodicTimerCancelledByItsOwnCallbackStops) {
  FakeScheduler scheduler;
  int ticks = 0;
  // Declared before it is assigned because the callback must capture the very variable that will
  // hold its own handle.
  std::shared_ptr<ScheduledTask> task;
  task = scheduler.periodic(Millis(10), [&] {
    if (++ticks == 2) {
      task->cancel();
      task.reset();  // drops the last handle from inside the callback
    }
  });
  scheduler.advance(Millis(100));
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(FakeScheduler, DroppedHandlesStillFireAndFiredOneShotsAreNotPending) {
  FakeScheduler scheduler;
  int fired = 0;
  scheduler.after(Millis(10), [&] { ++fired; });
  scheduler.periodic(Millis(10), [&] { ++fired; });
  EXPECT_EQ(scheduler.pendingCount(), 2u);
  scheduler.advance(Millis(20));
  // The one-shot at 10 and the ticks at 10 and 20 make three; only the periodic timer is still
  // pending.
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(scheduler.pendingCount(), 1u);
}

TEST(ScheduledTask, CancelBeforeDueStopsItAndASecondCancelDoesNothing) {
  FakeScheduler scheduler;
  bool fired = false;
  auto task = scheduler.after(Millis(10), [&] { fired = true; });
  EXPECT_FALSE(task->isCancelled());
  task->cancel();
  task->cancel();
  EXPECT_TRUE(task->isCancelled());
  scheduler.advance(Millis(20));
  EXPECT_FALSE(fired);
}

TEST(TaskSlot, ArmingCancelsTheTaskItHeld) {
  FakeScheduler scheduler;
  FiringLog log(scheduler);
  TaskSlot slot;
  // A second handle is kept outside the slot, so the task can still be asked about its state once
  // the slot has replaced it.
  auto a = scheduler.after(Millis(10), log.record("a"));
  slot.arm(a);
  slot.arm(scheduler.after(Millis(20), log.record("b")));
  EXPECT_TRUE(a->isCancelled());
  EXPECT_TRUE(slot.isArmed());
  scheduler.advance(Millis(30));
  EXPECT_EQ(log.fired, (Firings{{"b", 20}}));
}

TEST(TaskSlot, EmptySlotIsNotArmedAndCancelDoesNothing) {
  TaskSlot slot;
  EXPECT_FALSE(slot.isArmed());
  slot.cancel();
  slot.cancel();
  EXPECT_FALSE(slot.isArmed());
}

TEST(TaskSlot, FiredOneShotStaysArmedUntilTheSlotIsCancelled) {
  FakeScheduler scheduler;
  TaskSlot slot;
  slot.arm(scheduler.after(Millis(10), [] {}));
  scheduler.advance(Millis(10));
  // isArmed() tells that the slot holds a task, not that the task is still due. Code that wants to
  // know whether work is outstanding must empty the slot from the callback.
  EXPECT_TRUE(slot.isArmed());
  slot.cancel();
  EXPECT_FALSE(slot.isArmed());
}

TEST(TaskSlot, CallbackThatCancelsItsSlotLeavesItEmpty) {
  FakeScheduler scheduler;
  TaskSlot slot;
  bool fired = false;
  slot.arm(scheduler.after(Millis(10), [&] {
    // The slot lets go of the task whose callback is running. The write after it still goes
    // through the callback's captures, so they have to survive the cancel.
    slot.cancel();
    fired = true;
  }));
  scheduler.advance(Millis(10));
  EXPECT_TRUE(fired);
  EXPECT_FALSE(slot.isArmed());
}

TEST(TaskSlot, CallbackMayReArmItsOwnSlot) {
  FakeScheduler scheduler;
  FiringLog log(scheduler);
  TaskSlot slot;
  slot.arm(scheduler.after(Millis(10), [&] {
    log.record("first")();
    // Arming here cancels the task that is just firing, which must not disturb the new one: it
    // counts from 10 and fires at 20.
    slot.arm(scheduler.after(Millis(10), log.record("second")));
  }));
  scheduler.advance(Millis(30));
  EXPECT_EQ(log.fired, (Firings{{"first", 10}, {"second", 20}}));
}

TEST(TaskSlot, DestroyingTheSlotCancelsItsTask) {
  FakeScheduler scheduler;
  bool fired = false;
  {
    // The inner scope ends the slot before its task is due, while the scheduler lives on to show
    // that nothing fires.
    TaskSlot slot;
    slot.arm(scheduler.after(Millis(10), [&] { fired = true; }));
  }
  scheduler.advance(Millis(10));
  EXPECT_FALSE(fired);
}

TEST(SchedulerSleep, CompletesWhenTheDelayHasPassed) {
  FakeScheduler scheduler;
  // The sleep starts with this call, before anyone awaits it, so its 100 ms count from here.
  auto sleeping = scheduler.sleep(Millis(100));
  scheduler.advance(Millis(99));
  EXPECT_FALSE(sleeping.isReady());
  scheduler.advance(Millis(1));
  ASSERT_TRUE(sleeping.isReady());
  EXPECT_NO_THROW(runTask(std::move(sleeping)));
}

TEST(SchedulerSleep, AlreadyCancelledTokenThrowsAtOnceWithoutATimer) {
  FakeScheduler scheduler;
  CancellationToken token;
  token.cancel();
  // The cancellation is kept in the returned task and thrown when the result is taken, so sleep()
  // itself returns normally and this line needs no guard.
  auto sleeping = scheduler.sleep(Millis(100), token);
  ASSERT_TRUE(sleeping.isReady());
  EXPECT_EQ(scheduler.pendingCount(), 0u);
  EXPECT_THROW(runTask(std::move(sleeping)), OperationCancelledException);
}

TEST(SchedulerSleep, CancelDuringTheSleepThrowsAtOnceAndStopsTheTimer) {
  FakeScheduler scheduler;
  CancellationToken token;
  auto sleeping = scheduler.sleep(Millis(100), token);
  scheduler.advance(Millis(40));
  EXPECT_EQ(scheduler.pendingCount(), 1u);
  token.cancel();
  // The cancel ends the sleep within the call to cancel(), with no advance in between.
  ASSERT_TRUE(sleeping.isReady());
  EXPECT_EQ(scheduler.pendingCount(), 0u);
  EXPECT_THROW(runTask(std::move(sleeping)), OperationCancelledException);
  // Passes the old due time of 100 (40 + 100 = 140) to show that nothing tries to end the sleep a
  // second time.
  scheduler.advance(Millis(100));
}

TEST(SchedulerSleep, CancelAfterTheSleepEndedChangesNothing) {
  FakeScheduler scheduler;
  CancellationToken token;
  auto sleeping = scheduler.sleep(Millis(10), token);
  scheduler.advance(Millis(10));
  token.cancel();
  EXPECT_NO_THROW(runTask(std::move(sleeping)));
}

// The system scheduler on real timers with tiny delays; these assert order, never duration.

TEST(SystemScheduler, SleepCompletesAndDroppedHandlesStillFire) {
  SystemScheduler scheduler;
  bool fired = false;
  scheduler.after(Millis(1), [&] { fired = true; });
  // The sleep outlasts the 1 ms timer armed before it, so the callback has had its turn when this
  // returns.
  runTask(scheduler.sleep(Millis(5)));
  EXPECT_TRUE(fired);
}

TEST(SystemScheduler, NegativeDelayFires) {
  SystemScheduler scheduler;
  // A latch instead of a fixed sleep: the test waits for the firing itself, however slow the
  // machine.
  AsyncLatch fired;
  scheduler.after(Millis(-10), [fired] { fired.set(); });
  runTask(awaitLatch(fired));
  EXPECT_TRUE(fired.isSet());
}

TEST(SystemScheduler, CancelledTaskDoesNotFire) {
  SystemScheduler scheduler;
  bool fired = false;
  auto task = scheduler.after(Millis(0), [&] { fired = true; });
  task->cancel();
  task->cancel();
  EXPECT_TRUE(task->isCancelled());
  // Gives the event loop time to deliver the 0 ms timer, which would have fired by now had the
  // cancel not held.
  runTask(scheduler.sleep(Millis(5)));
  EXPECT_FALSE(fired);
}

TEST(SystemScheduler, PeriodicTaskTicksUntilItsCallbackCancelsIt) {
  SystemScheduler scheduler;
  int ticks = 0;
  AsyncLatch stopped;
  std::shared_ptr<ScheduledTask> task = scheduler.periodic(Millis(1), [&] {
    if (++ticks == 3) {
      task->cancel();
      task.reset();  // the last handle goes while the callback runs
      // Set after the handle is gone, so this also needs the running callback's captures to be
      // still there.
      stopped.set();
    }
  });
  runTask(awaitLatch(stopped));
  // Leaves room for more 1 ms ticks; any that came would push the count past 3.
  runTask(scheduler.sleep(Millis(5)));
  EXPECT_EQ(ticks, 3);
}

TEST(SystemScheduler, SleepThrowsWhenCancelled) {
  SystemScheduler scheduler;
  CancellationToken token;
  // The cancel arrives from the event loop while the sleep is suspended, so the test ends after
  // about a millisecond and not after the full minute.
  scheduler.after(Millis(1), [token] { token.cancel(); });
  EXPECT_THROW(runTask(scheduler.sleep(Millis(60000), token)), OperationCancelledException);
}

// ---- alarms: the same behaviour over virtual time (the default, built on after()) and over the
// system's one re-armed timer.

struct AlarmSetting {
  const char* name;
  // Each call must give a new scheduler, so that no timer leaks from one test into the next.
  std::function<std::unique_ptr<Scheduler>()> make;
  // Lets every moment due within a little while pass.
  std::function<void(Scheduler&)> settle;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AlarmSetting; without it a failing parameter is printed as raw bytes.
void PrintTo(const AlarmSetting& setting, std::ostream* out) {
  *out << setting.name;
}

// Far beyond what settle() lets pass.
constexpr Millis kFarOff{3'600'000};

class AlarmTest : public ::testing::TestWithParam<AlarmSetting> {
 protected:
  AlarmTest() : scheduler(GetParam().make()) {}
  void settle() { GetParam().settle(*scheduler); }
  std::unique_ptr<Alarm> counting() {
    // Counts through the fixture, which outlives the alarm because the tests keep alarms in local
    // variables.
    return scheduler->alarm([this] { ++fired; });
  }

  std::unique_ptr<Scheduler> scheduler;
  int fired = 0;
};

TEST_P(AlarmTest, FiresOncePerArming) {
  auto alarm = counting();
  EXPECT_FALSE(alarm->isPending());
  alarm->arm(Millis(1));
  EXPECT_TRUE(alarm->isPending());
  settle();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(alarm->isPending());
  // An alarm that has fired can be armed again, and a negative delay counts as due at once.
  alarm->arm(Millis(-5));
  settle();
  EXPECT_EQ(fired, 2);
}

TEST_P(AlarmTest, ArmingWhilePendingMovesTheMoment) {
  auto alarm = counting();
  // An alarm has a single moment and the last arm() sets it, earlier or later: an hour becomes now
  // and fires once, then now becomes an hour and stays pending.
  alarm->arm(kFarOff);
  alarm->arm(Millis(0));
  settle();
  EXPECT_EQ(fired, 1);
  alarm->arm(Millis(0));
  alarm->arm(kFarOff);
  settle();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(alarm->isPending());
}

TEST_P(AlarmTest, StoppedItDoesNotFire) {
  auto alarm = counting();
  alarm->arm(Millis(0));
  alarm->stop();
  EXPECT_FALSE(alarm->isPending());
  settle();
  EXPECT_EQ(fired, 0);
}

TEST_P(AlarmTest, DestroyedWhilePendingItDoesNotFire) {
  auto alarm = counting();
  alarm->arm(Millis(0));
  alarm.reset();
  settle();
  EXPECT_EQ(fired, 0);
}

TEST_P(AlarmTest, ItsCallbackMayArmItAgain) {
  // Captures the variable by reference, since the alarm is only stored in it after alarm()
  // returns.
  std::unique_ptr<Alarm> alarm = scheduler->alarm([&] {
    if (++fired < 3)
      alarm->arm(Millis(1));
  });
  alarm->arm(Millis(1));
  // Three rounds leave room for one firing each, though a single round may already cover several.
  for (int i = 0; i < 3; ++i)
    settle();
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(alarm->isPending());
}

TEST_P(AlarmTest, ItsCallbackMayDestroyIt) {
  std::unique_ptr<Alarm> alarm = scheduler->alarm([&] {
    ++fired;
    // The alarm goes away while its own callback is on the stack, so a scheduler may not touch it
    // once the callback returns.
    alarm.reset();
  });
  alarm->arm(Millis(0));
  settle();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(alarm, nullptr);
  settle();
  EXPECT_EQ(fired, 1);
}

// The cast in the first settle is valid only because the make beside it builds a FakeScheduler, so
// the two must change together. Either settle passes far more than the 1 ms that is the longest
// delay expected to fire.
INSTANTIATE_TEST_SUITE_P(
    Schedulers, AlarmTest,
    ::testing::Values(AlarmSetting{
                          "virtual", [] { return std::make_unique<FakeScheduler>(); },
                          [](Scheduler& s) { static_cast<FakeScheduler&>(s).advance(Millis(50)); }},
                      AlarmSetting{"system", [] { return std::make_unique<SystemScheduler>(); },
                                   [](Scheduler& s) { runTask(s.sleep(Millis(20))); }}),
    [](const ::testing::TestParamInfo<AlarmSetting>& info) {
      // The name becomes part of the test's name, so it must be unique and hold only letters,
      // digits and underscores.
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace orvane
