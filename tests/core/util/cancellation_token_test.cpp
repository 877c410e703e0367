/*
 * Checks a cancellation signal whose copies share one state, so cancelling through one copy is
 * seen by the others. Code can learn of it by asking, by having an exception thrown, by
 * registering a callback, or by awaiting it in a coroutine. A callback stays registered only as
 * long as its subscription object lives, which is why the tests keep subscriptions in named
 * variables. Many cases concern timing: subscriptions dropped, moved or added before, during and
 * after the cancel.
 */
#include "core/src/util/cancellation_token.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/run_task.h"

namespace orvane {
namespace {

// Holds its own copy of the token in the coroutine frame, while marks is a reference and must
// outlive the task.
QCoro::Task<void> markWhenCancelled(CancellationToken token, std::vector<int>& marks, int mark) {
  co_await token.whenCancelled();
  marks.push_back(mark);
}

TEST(CancellationToken, FreshTokenIsNotCancelled) {
  CancellationToken token;
  EXPECT_FALSE(token.isCancelled());
  EXPECT_NO_THROW(token.throwIfCancelled());
}

TEST(CancellationToken, CancelIsSeenByEveryCopyAndThrowsTheCancellation) {
  CancellationToken token;
  const CancellationToken copy = token;
  // Cancelling works through a const copy because it changes the shared state, not the token
  // object.
  copy.cancel();
  EXPECT_TRUE(token.isCancelled());
  try {
    token.throwIfCancelled();
    FAIL() << "no exception";
  } catch (const OperationCancelledException& error) {
    EXPECT_EQ(error.message(), "operation cancelled");
    EXPECT_STREQ(error.what(), "OperationCancelledException: operation cancelled");
  }
}

TEST(CancellationToken, CallbacksRunOnceInRegistrationOrderAndASecondCancelDoesNothing) {
  CancellationToken token;
  std::vector<int> calls;
  auto first = token.onCancelled([&] { calls.push_back(1); });
  auto second = token.onCancelled([&] { calls.push_back(2); });
  token.cancel();
  token.cancel();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(CancellationToken, SubscriptionDroppedBeforeCancelDoesNotRun) {
  CancellationToken token;
  int calls = 0;
  {
    // Leaving the scope destroys the subscription and so unregisters the callback; reset() below
    // does the same by hand.
    auto dropped = token.onCancelled([&] { ++calls; });
  }
  auto reset = token.onCancelled([&] { ++calls; });
  reset.reset();
  token.cancel();
  EXPECT_EQ(calls, 0);
}

TEST(CancellationToken, MovedSubscriptionStaysRegisteredAndMoveAssignmentDropsTheOldOne) {
  CancellationToken token;
  std::vector<int> calls;
  CancellationToken::Subscription kept;
  {
    auto moved = token.onCancelled([&] { calls.push_back(1); });
    // The moved-from object is destroyed at the end of this scope and must not take the
    // registration with it.
    kept = std::move(moved);
  }
  auto replaced = token.onCancelled([&] { calls.push_back(2); });
  // The new callback is registered first, then the assignment drops the old one, so 2 never
  // appears in calls.
  replaced = token.onCancelled([&] { calls.push_back(3); });
  token.cancel();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(CancellationToken, CallbackThatDropsALaterSubscriptionStopsItFromRunning) {
  // The owner of the second subscription is disposed by the first callback.
  CancellationToken token;
  std::vector<int> calls;
  // Declared empty before the first callback so that the callback can capture it, and filled only
  // afterwards. The cancel must therefore check that a callback is still registered just before
  // running it, not work through a list copied at the start.
  std::optional<CancellationToken::Subscription> second;
  auto first = token.onCancelled([&] {
    calls.push_back(1);
    second.reset();
  });
  second = token.onCancelled([&] { calls.push_back(2); });
  token.cancel();
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(CancellationToken, CallbackRegisteredAfterCancelRunsAtOnce) {
  CancellationToken token;
  token.cancel();
  int calls = 0;
  // The callback runs inside onCancelled(), so its effect is there before the subscription is
  // returned.
  auto subscription = token.onCancelled([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(CancellationToken, CallbackRegisteredDuringCancelRunsAtOnce) {
  CancellationToken token;
  std::vector<int> calls;
  CancellationToken::Subscription inner;
  auto outer = token.onCancelled([&] {
    // The shared state is already cancelled while callbacks run, so this one runs within the
    // registration itself and 2 lands before 1.
    inner = token.onCancelled([&] { calls.push_back(2); });
    calls.push_back(1);
  });
  token.cancel();
  EXPECT_EQ(calls, (std::vector<int>{2, 1}));
}

TEST(CancellationToken, WhenCancelledResumesWaitersOnCancel) {
  CancellationToken token;
  std::vector<int> marks;
  auto a = markWhenCancelled(token, marks, 1);
  auto b = markWhenCancelled(token, marks, 2);
  EXPECT_TRUE(marks.empty());
  token.cancel();
  EXPECT_EQ(marks, (std::vector<int>{1, 2}));
  EXPECT_TRUE(a.isReady());
  EXPECT_TRUE(b.isReady());
}

TEST(CancellationToken, WhenCancelledAfterCancelContinuesAtOnce) {
  CancellationToken token;
  token.cancel();
  std::vector<int> marks;
  auto waiter = markWhenCancelled(token, marks, 1);
  EXPECT_TRUE(waiter.isReady());
  EXPECT_EQ(marks, (std::vector<int>{1}));
}

TEST(CancellationToken, SubscriptionMayOutliveItsToken) {
  CancellationToken::Subscription subscription;
  {
    CancellationToken token;
    subscription = token.onCancelled([] {});
  }
  // The token is gone by now, so dropping the subscription must not reach into state that went
  // with it.
  subscription.reset();
}

}  // namespace
}  // namespace orvane
