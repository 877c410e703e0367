/*
 * Checks what becomes of a coroutine task that nobody awaits: its failure goes to a logger
 * together with a fixed message. An ordinary failure is logged as severe, a cancellation as fine,
 * and success not at all. A captured log collects the records, and a fake scheduler decides when a
 * sleeping task goes on, so no test waits in real time.
 */
#include "core/src/util/detach.h"

#include <gtest/gtest.h>

#include "core/src/util/cancellation_token.h"
#include "core/src/util/orvane_exception.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_scheduler.h"

namespace orvane {
namespace {

using test::CapturedLog;
using test::FakeScheduler;

// The message is taken by value because it is used after the sleep, when the caller's temporary is
// gone.
QCoro::Task<void> failAfter(FakeScheduler& scheduler, Millis delay, QString message) {
  co_await scheduler.sleep(delay);
  throw OrvaneException(message);
}

QCoro::Task<void> succeedAfter(FakeScheduler& scheduler, Millis delay, bool& done) {
  co_await scheduler.sleep(delay);
  done = true;
}

TEST(Detach, LogsALaterFailureAsSevereWithTheErrorText) {
  CapturedLog log;
  FakeScheduler scheduler;
  detach(failAfter(scheduler, Millis(10), "boom"), Logger("orvane.test"), "history flush failed");
  EXPECT_TRUE(log.records.empty());
  // Moving the time on resumes the task, which throws and is logged before advance() returns.
  scheduler.advance(Millis(10));
  EXPECT_EQ(log.lines(), QStringList{"[SEVERE] orvane.test: history flush failed\n  error: boom"});
}

TEST(Detach, LogsAFailureThatHappenedBeforeItWasDetached) {
  CapturedLog log;
  auto failed = []() -> QCoro::Task<void> {
    throw std::runtime_error("at once");
    // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
    // failed() directly and detach() would not be called.
    co_return;
  };
  detach(failed(), Logger("orvane.test"), "start failed");
  EXPECT_EQ(log.lines(), QStringList{"[SEVERE] orvane.test: start failed\n  error: at once"});
}

TEST(Detach, LogsNothingOnSuccess) {
  // Captures from the lowest level used here, so an unwanted fine record would show up too.
  CapturedLog log(LogLevel::fine);
  FakeScheduler scheduler;
  bool done = false;
  detach(succeedAfter(scheduler, Millis(10), done), Logger("orvane.test"), "never logged");
  scheduler.advance(Millis(10));
  EXPECT_TRUE(done);
  EXPECT_TRUE(log.records.empty());
}

TEST(Detach, LogsACancellationAsFine) {
  CapturedLog log(LogLevel::fine);
  FakeScheduler scheduler;
  CancellationToken token;
  detach(scheduler.sleep(Millis(10), token), Logger("orvane.test"), "wait ended");
  // The scheduler's time is not moved: the cancel alone ends the sleep with an exception.
  token.cancel();
  EXPECT_EQ(log.lines(), QStringList{"[FINE] orvane.test: wait ended\n  error: "
                                     "OperationCancelledException: operation cancelled"});
}

TEST(Detach, LogsAFailureThatIsNoStdException) {
  CapturedLog log;
  auto odd = []() -> QCoro::Task<void> {
    // An int has no what() text, so the log falls back to a fixed wording.
    throw 42;
    co_return;
  };
  detach(odd(), Logger("orvane.test"), "odd failure");
  EXPECT_EQ(log.lines(), QStringList{"[SEVERE] orvane.test: odd failure\n  error: unknown error"});
}

}  // namespace
}  // namespace orvane
