/*
 * Tests how the registry tells key edges the program injected from those the user typed. A
 * sequence is registered first, then each observed edge is offered to consume, which returns true
 * only for the edge a waiting sequence expects next. A fake clock moves the deadline along without
 * real waiting.
 */
#include "platform/src/os/injected_key_registry.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"

namespace orvane::platform {
namespace {

using std::chrono::milliseconds;

constexpr std::uint32_t kControl = 37;
constexpr std::uint32_t kV = 55;

std::vector<KeyEdge> controlV() {
  return {{kControl, true}, {kV, true}, {kV, false}, {kControl, false}};
}

TEST(InjectedKeyRegistry, ASequenceSeenInOrderIsConsumedEdgeByEdgeAndThenForgotten) {
  test::FakeClock clock;
  InjectedKeyRegistry registry(clock);
  registry.registerSequence(controlV());
  for (const auto& edge : controlV())
    EXPECT_TRUE(registry.consume(edge));
  EXPECT_EQ(registry.pendingCount(), 0u);
  // The user's own Control+V afterwards is not ours.
  EXPECT_FALSE(registry.consume({kControl, true}));
}

TEST(InjectedKeyRegistry, AnEdgeOutOfOrderIsTheUsersAndLeavesTheSequenceWaiting) {
  test::FakeClock clock;
  InjectedKeyRegistry registry(clock);
  registry.registerSequence(controlV());
  // A refused edge does not move the sequence on: Control down is still the edge it expects, and
  // it is accepted two lines later.
  EXPECT_FALSE(registry.consume({kV, true}));
  EXPECT_FALSE(registry.consume({kControl, false}));
  EXPECT_TRUE(registry.consume({kControl, true}));
  EXPECT_EQ(registry.pendingCount(), 1u);
}

TEST(InjectedKeyRegistry, ASequenceNotSeenBeforeItsDeadlineNoLongerHidesKeys) {
  test::FakeClock clock;
  InjectedKeyRegistry registry(clock);
  registry.registerSequence(controlV());
  EXPECT_TRUE(registry.consume({kControl, true}));
  // The deadline runs from registration and a consumed edge does not extend it: V down passes 1 ms
  // before it, V up fails exactly on it.
  clock.advance(InjectedKeyRegistry::kDeadline - milliseconds(1));
  EXPECT_TRUE(registry.consume({kV, true}));
  clock.advance(milliseconds(1));
  EXPECT_FALSE(registry.consume({kV, false}));
  EXPECT_EQ(registry.pendingCount(), 0u);
}

TEST(InjectedKeyRegistry, TwoSequencesAreMatchedInTheOrderTheyWereRegistered) {
  test::FakeClock clock;
  InjectedKeyRegistry registry(clock);
  registry.registerSequence({{kControl, false}});
  registry.registerSequence(controlV());
  // An empty sequence is not kept, so three registrations leave two pending. The count is of
  // sequences, not edges.
  registry.registerSequence({});
  EXPECT_EQ(registry.pendingCount(), 2u);
  // Control up also ends the second sequence, but that one still waits for Control down, so this
  // edge completes the first.
  EXPECT_TRUE(registry.consume({kControl, false}));
  for (const auto& edge : controlV())
    EXPECT_TRUE(registry.consume(edge));
  EXPECT_EQ(registry.pendingCount(), 0u);
}

}  // namespace
}  // namespace orvane::platform
