#include "tests/support/fake_answers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/support/run_task.h"

namespace orvane::test {
namespace {

// The scripting helper every port fake is built on: tests above the ports rely on its order.
TEST(FakeAnswers, QueuedAnswersAndFailuresComeBeforeTheStandingAnswer) {
  FakeAnswers<int> answers;
  EXPECT_EQ(runTask(answers.next([] { return -1; })), -1);
  answers.set(7);
  answers.enqueue(1);
  answers.enqueue(2);
  answers.failNext(std::runtime_error("once"));
  EXPECT_THROW(runTask(answers.next()), std::runtime_error);
  EXPECT_EQ(runTask(answers.next()), 1);
  EXPECT_EQ(runTask(answers.next()), 2);
  EXPECT_EQ(runTask(answers.next()), 7);
  answers.failAlways(std::runtime_error("always"));
  EXPECT_THROW(runTask(answers.next()), std::runtime_error);
  EXPECT_THROW(runTask(answers.next()), std::runtime_error);
  answers.clearFailures();
  EXPECT_EQ(runTask(answers.next()), 7);
}

TEST(FakeAnswers, TheStandingAnswerSurvivesBeingReturned) {
  // QCoro 0.8 moves from lvalues handed to co_return; the fakes must hand out copies.
  FakeAnswers<QString> answers(QStringLiteral("standing"));
  EXPECT_EQ(runTask(answers.next()), "standing");
  EXPECT_EQ(runTask(answers.next()), "standing");
}

TEST(FakeAnswers, HeldCallsWaitForReleaseAndResumeInCallOrder) {
  FakeAnswers<int> answers(5);
  answers.hold();
  std::vector<int> seen;
  auto call = [&](int tag) -> QCoro::Task<void> {
    co_await answers.next();
    seen.push_back(tag);
  };
  auto first = call(1);
  auto second = call(2);
  EXPECT_TRUE(seen.empty());
  answers.release();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_FALSE(answers.isHeld());
  runTask(call(3));
  EXPECT_EQ(seen.back(), 3);
}

}  // namespace
}  // namespace orvane::test
