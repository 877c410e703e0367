/*
 * Checks which first-run step is due and how the controller carries it out. nextFirstRunFlow turns
 * three flags into a flow; the controller turns the same flags into its published state and calls
 * the start and stop hooks as onboarding appears and goes. The fixture logs hook calls in calls
 * and published states in states, and a fake scheduler lets the tests step through the delay
 * between the sign-in sheet and onboarding.
 */
#include <gtest/gtest.h>

#include "core/src/orchestration/default_first_run_controller.h"
#include "core/src/orchestration/first_run_flow.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::FakeScheduler;

TEST(FirstRunFlowTest, DecisionTable) {
  struct Case {
    bool completed, granted, signedIn;
    FirstRunFlow flow;
  };
  // These are all eight combinations. Completed and granted together need nothing, signed in or
  // not. Otherwise a missing sign-in comes first. For a signed-in user the onboarding flag equals
  // completed: true, false, true starts at the permissions, while false, true, true starts at the
  // beginning.
  const Case cases[] = {
      {true, true, false, FirstRunNothing{}},
      {true, true, true, FirstRunNothing{}},
      {false, true, false, FirstRunLogin{}},
      {true, false, false, FirstRunLogin{}},
      {false, false, false, FirstRunLogin{}},
      {false, false, true, FirstRunOnboarding{false}},
      {true, false, true, FirstRunOnboarding{true}},
      {false, true, true, FirstRunOnboarding{false}},
  };
  for (const Case& c : cases) {
    const FirstRunFlow flow = nextFirstRunFlow(c.completed, c.granted, c.signedIn);
    EXPECT_EQ(flow, c.flow) << c.completed << c.granted << c.signedIn << " gave "
                            << toString(flow).toStdString();
  }
  EXPECT_EQ(toString(FirstRunOnboarding{true}),
            QStringLiteral("FirstRunFlow.onboarding(startsAtPermissions: true)"));
}

class FirstRunControllerTest : public ::testing::Test {
 protected:
  FirstRunControllerTest() {
    // The slot reads the state back from the controller, so the new state must be in place before
    // the signal goes out.
    QObject::connect(&controller, &FirstRunController::changed,
                     [this] { states.push_back(controller.state()); });
  }

  FirstRunHooks hooks() {
    return FirstRunHooks{[this] { calls << QStringLiteral("start"); },
                         [this] { calls << QStringLiteral("stop"); }};
  }

  // The scheduler and calls stand before the controller because it is built with the one and its
  // hooks write to the other. Members are destroyed in reverse order, so both outlive it.
  FakeScheduler scheduler;
  QStringList calls;
  DefaultFirstRunController controller{scheduler, hooks()};
  std::vector<FirstRunState> states;
};

TEST_F(FirstRunControllerTest, ResolveTurnsTheDecisionIntoFlagsAndPolling) {
  struct Case {
    bool completed, granted, signedIn;
    FirstRunState state;
    QStringList calls;
  };
  // While sign-in is due, onboarding is only pending and polling stays off. The start hook runs
  // just in the rows that show onboarding at once.
  const Case cases[] = {
      {true, true, true, FirstRunState{}, {}},
      {false, true, false, FirstRunState{true, false, false, true}, {}},
      {false, false, true, FirstRunState{false, true, false, false}, {QStringLiteral("start")}},
      {true, false, true, FirstRunState{false, true, true, false}, {QStringLiteral("start")}},
  };
  for (const Case& c : cases) {
    // These hide the fixture's members of the same names, so each row begins with an unresolved
    // controller and an empty call list.
    FakeScheduler scheduler;
    QStringList calls;
    DefaultFirstRunController fresh(scheduler,
                                    FirstRunHooks{[&] { calls << QStringLiteral("start"); },
                                                  [&] { calls << QStringLiteral("stop"); }});
    fresh.resolve(c.completed, c.granted, c.signedIn);
    EXPECT_EQ(fresh.state(), c.state) << c.completed << c.granted << c.signedIn;
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(FirstRunControllerTest, ClosingTheSignInSheetShowsPendingOnboardingOnceAfterTheDelay) {
  controller.resolve(false, false, false);
  ASSERT_TRUE(controller.state().showLogin);
  ASSERT_TRUE(controller.state().onboardingPending);

  controller.setShowLogin(true);  // unchanged: nothing published
  // The one state is from resolve, which sets both flags but publishes once.
  EXPECT_EQ(states.size(), 1u);

  controller.setShowLogin(false);
  EXPECT_FALSE(controller.state().showOnboarding);
  EXPECT_FALSE(controller.state().onboardingPending);
  // The delay is 350 ms: after 349 ms nothing shows, and one more millisecond presents onboarding.
  scheduler.advance(Millis(349));
  EXPECT_FALSE(controller.state().showOnboarding);
  scheduler.advance(Millis(1));
  EXPECT_TRUE(controller.state().showOnboarding);
  EXPECT_EQ(calls, QStringList{QStringLiteral("start")});

  // Reopening and closing the sheet again presents nothing more.
  controller.setShowLogin(true);
  // The first close used up the pending flag, so this one has nothing to present and start is not
  // called again.
  controller.setShowLogin(false);
  scheduler.advance(Millis(1000));
  EXPECT_EQ(calls, QStringList{QStringLiteral("start")});
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(FirstRunControllerTest, PollingRunsExactlyWhileOnboardingShows) {
  controller.setShowOnboarding(false);  // hidden already: polling is not touched
  EXPECT_TRUE(calls.isEmpty());

  controller.openPermissionsGuide();
  EXPECT_EQ(controller.state(), (FirstRunState{false, true, true, false}));
  controller.setShowOnboarding(false);
  controller.restartOnboarding();
  // The permissions flag set by the guide is cleared again, so a restart begins at the first step.
  EXPECT_EQ(controller.state(), (FirstRunState{false, true, false, false}));
  controller.completeOnboarding();
  EXPECT_FALSE(controller.state().showOnboarding);
  EXPECT_EQ(calls, (QStringList{QStringLiteral("start"), QStringLiteral("stop"),
                                QStringLiteral("start"), QStringLiteral("stop")}));
}

TEST_F(FirstRunControllerTest, DisposeCancelsTheDelayedPresentationAndFallsSilent) {
  controller.resolve(false, false, false);
  controller.setShowLogin(false);
  // Counted after the close has published its own state, so that later growth could come only from
  // the disposal or the delayed presentation.
  const auto published = states.size();
  test::runTask(controller.dispose());
  scheduler.advance(Millis(1000));
  EXPECT_EQ(states.size(), published);
  EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
}  // namespace orvane
