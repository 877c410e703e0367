/*
 * Checks a one-shot latch that coroutines await until someone sets it. Copies share one state:
 * each waiter holds its own copy, and setting the original resumes them all in the order they
 * began to wait.
 */
#include "core/src/util/async_latch.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <vector>

namespace orvane {
namespace {

// The latch is taken by value, so it lives in the coroutine's frame; marks is a reference and must
// outlive the task.
QCoro::Task<void> markWhenSet(AsyncLatch latch, std::vector<int>& marks, int mark) {
  co_await latch.wait();
  marks.push_back(mark);
}

TEST(AsyncLatch, SetResumesWaitersInOrderOnce) {
  AsyncLatch latch;
  std::vector<int> marks;
  auto a = markWhenSet(latch, marks, 1);
  auto b = markWhenSet(latch, marks, 2);
  EXPECT_FALSE(latch.isSet());
  latch.set();
  latch.set();
  EXPECT_TRUE(latch.isSet());
  EXPECT_EQ(marks, (std::vector<int>{1, 2}));
}

TEST(AsyncLatch, WaitingOnASetLatchContinuesAtOnce) {
  AsyncLatch latch;
  latch.set();
  std::vector<int> marks;
  auto waiter = markWhenSet(latch, marks, 1);
  EXPECT_TRUE(waiter.isReady());
  EXPECT_EQ(marks, (std::vector<int>{1}));
}

TEST(AsyncLatch, WaiterResumedBySetMayDestroyTheLatchObject) {
  std::vector<int> marks;
  auto latch = std::make_unique<AsyncLatch>();
  auto first = [](std::unique_ptr<AsyncLatch>& owner,
                  std::vector<int>& marks) -> QCoro::Task<void> {
    co_await owner->wait();
    // This runs inside the set() call below, so set() must still reach the second waiter without
    // touching the destroyed object.
    owner.reset();  // the latch object that set() was called on goes away
    marks.push_back(1);
  }(latch, marks);
  auto second = markWhenSet(*latch, marks, 2);
  latch->set();
  EXPECT_EQ(marks, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace orvane
