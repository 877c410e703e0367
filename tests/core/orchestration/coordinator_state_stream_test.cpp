/*
 * Checks how states pass through CoordinatorStateStream: add() reaches the connected listeners
 * through the published signal, and a state added from inside a listener waits its turn. After
 * close(), add() delivers nothing.
 */
#include <gtest/gtest.h>

#include "core/src/orchestration/coordinator_state_stream.h"

namespace orvane {
namespace {

CoordinatorStatePtr stateNumbered(int n) {
  OrvaneCoordinatorState state;
  state.openTaskCount = n;
  return std::make_shared<const OrvaneCoordinatorState>(state);
}

TEST(CoordinatorStateStreamTest, EveryListenerGetsEveryStateInOrderEvenWhenOnePublishes) {
  CoordinatorStateStream stream;
  QList<int> first;
  QList<int> second;
  // The first listener publishes a follow-up state while it is told of state 1.
  QObject::connect(&stream, &CoordinatorStateStream::published, [&](const CoordinatorStatePtr& s) {
    first << s->openTaskCount;
    // With plain nested delivery the second listener would be told of 2 before 1. Its expected 1,
    // 2, 3 holds only if the inner add() is put off until state 1 has reached both listeners.
    if (s->openTaskCount == 1)
      stream.add(stateNumbered(2));
  });
  QObject::connect(&stream, &CoordinatorStateStream::published,
                   [&](const CoordinatorStatePtr& s) { second << s->openTaskCount; });
  stream.add(stateNumbered(1));
  stream.add(stateNumbered(3));
  EXPECT_EQ(first, (QList<int>{1, 2, 3}));
  EXPECT_EQ(second, (QList<int>{1, 2, 3}));
}

TEST(CoordinatorStateStreamTest, DeliversNothingOnceClosed) {
  CoordinatorStateStream stream;
  int received = 0;
  QObject::connect(&stream, &CoordinatorStateStream::published,
                   [&](const CoordinatorStatePtr&) { ++received; });
  stream.add(stateNumbered(1));
  stream.close();
  stream.add(stateNumbered(2));
  EXPECT_EQ(received, 1);
  EXPECT_TRUE(stream.isClosed());
}

}  // namespace
}  // namespace orvane
