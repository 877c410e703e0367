// The session snapshot the settings views follow, over a real session manager and the loopback
// service.
#include <gtest/gtest.h>

#include "tests/core/auth/session_fixture.h"
#include "ui/features/settings/session_snapshot_model.h"

namespace orvane::test {
namespace {

// Checks that a SessionSnapshotModel has no snapshot without a session manager, starts from the
// manager's state and then follows each state it publishes. The fixture supplies the manager, the
// list of published states and signIn().
TEST(SessionSnapshotModelNoManagerTest, WithoutASessionManagerThereIsNone) {
  SessionSnapshotModel model(nullptr);
  EXPECT_EQ(model.snapshot(), std::nullopt);
}

class SessionSnapshotModelTest : public SessionFixture {};

TEST_F(SessionSnapshotModelTest, StartsWithTheCurrentStateAndFollowsEveryPublishedOne) {
  SessionSnapshotModel model(manager.get());
  ASSERT_TRUE(model.snapshot().has_value());
  EXPECT_EQ(*model.snapshot(), manager->state());
  int changes = 0;
  QObject::connect(&model, &SessionSnapshotModel::changed, [&] { ++changes; });
  signIn();
  // The consents may still be loading once signIn() returns, and the checks below read them.
  waitFor([&] { return model.snapshot()->consentLoaded; });
  EXPECT_EQ(*model.snapshot(), manager->state());
  EXPECT_TRUE(model.snapshot()->isSignedIn());
  // The service's consents: collection off at policy "4".
  EXPECT_EQ(model.snapshot()->contentPolicyVersion, QStringLiteral("4"));
  EXPECT_FALSE(model.snapshot()->contentCollectionConsentGranted);
  // One changed signal for each published state, so none is dropped, merged or sent twice.
  EXPECT_EQ(changes, published.size());
}

TEST_F(SessionSnapshotModelTest, AModelThatWentHearsNothingMore) {
  auto model = std::make_unique<SessionSnapshotModel>(manager.get());
  // Signing in afterwards makes the manager publish with no model left to receive it.
  model.reset();
  signIn();
  EXPECT_TRUE(manager->isSignedIn());
}

}  // namespace
}  // namespace orvane::test
