/*
 * Checks how the coordinator's shortcut operations reach the shortcut controller and when they
 * publish new state. The fakes write to one call log, so tests can check the order of calls across
 * the shortcuts and the permissions. Operations that alter bindings call the controller first,
 * then refresh permissions, then publish; capture operations leave publishing to the controller's
 * own change signal.
 */
#include <gtest/gtest.h>

#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

class ShortcutOperationsTest : public CoordinatorFixture {
 protected:
  void SetUp() override {
    build();
    // Building the coordinator may itself log or publish; clearing afterwards lets the tests
    // expect exact calls and counts.
    fakes.log.calls.clear();
    published.clear();
  }
  // filter() keeps entries that contain the text, so calls to other fakes, such as
  // permissions.refresh, drop out.
  QStringList shortcutCalls() const { return fakes.log.calls.filter(QStringLiteral("shortcuts.")); }
};

TEST_F(ShortcutOperationsTest, CaptureIsPublishedThroughTheControllersChanges) {
  auto& ops = coordinator->shortcuts();
  run(ops.beginShortcutCapture(ShortcutIntent::meeting));
  run(ops.cancelShortcutCapture());
  ops.clearShortcutCaptureFailure();
  EXPECT_EQ(shortcutCalls(), (QStringList{QStringLiteral("shortcuts.beginCapture"),
                                          QStringLiteral("shortcuts.cancelCapture"),
                                          QStringLiteral("shortcuts.clearCaptureFailure")}));
  EXPECT_TRUE(published.empty());
  fakes.shortcuts->emitChanged();
  EXPECT_EQ(published.size(), 1u);
}

TEST_F(ShortcutOperationsTest, ResettingRefreshesPermissionsThenPublishes) {
  auto& ops = coordinator->shortcuts();
  run(ops.resetShortcutsToDefaults());
  // Asking for the presets is logged but publishes nothing, so the count below stays at two.
  EXPECT_TRUE(run(ops.shortcutPresetOptions(ShortcutIntent::voiceInput)).isEmpty());
  EXPECT_EQ(fakes.log.calls, (QStringList{QStringLiteral("shortcuts.resetToDefaults"),
                                          QStringLiteral("permissions.refresh"),
                                          QStringLiteral("shortcuts.presetOptions")}));
  // The refresh publishes the new permissions; the reset then publishes once more.
  EXPECT_EQ(published.size(), 2u);
}

TEST_F(ShortcutOperationsTest, RefusedChordIsAnsweredAfterRefreshingAndPublishing) {
  const ShortcutValidationFailure refused{ShortcutValidationError::unsupportedShape, std::nullopt,
                                          HostPlatform::linux};
  // A refusal takes the same path as success: two publications for this call and two for the next
  // make four. The answer set here applies to setChord only, so the reference call returns
  // nullopt, meaning no failure.
  fakes.shortcuts->setChordAnswer = refused;
  EXPECT_EQ(run(coordinator->shortcuts().setShortcutChord(StoredChord{}, ShortcutIntent::meeting)),
            refused);
  EXPECT_EQ(published.size(), 2u);
  EXPECT_EQ(run(coordinator->shortcuts().setShortcutChordRef(QStringLiteral("ref-1"),
                                                             ShortcutIntent::meeting)),
            std::nullopt);
  EXPECT_EQ(published.size(), 4u);
  EXPECT_EQ(fakes.log.calls,
            (QStringList{
                QStringLiteral("shortcuts.setChord"), QStringLiteral("permissions.refresh"),
                QStringLiteral("shortcuts.setChordRef"), QStringLiteral("permissions.refresh")}));
}

TEST_F(ShortcutOperationsTest, NoChordOrReferenceReachesTheControllerAsAnUnbinding) {
  // A real chord goes first, so the empty lastChord further down must come from the second call
  // and not from the fake's initial state.
  run(coordinator->shortcuts().setShortcutChord(StoredChord::keyed(QStringLiteral("KeyM")),
                                                ShortcutIntent::meeting));
  EXPECT_TRUE(fakes.shortcuts->lastChord.has_value());
  run(coordinator->shortcuts().setShortcutChord(std::nullopt, ShortcutIntent::meeting));
  EXPECT_EQ(fakes.shortcuts->lastChord, std::nullopt);
  run(coordinator->shortcuts().setShortcutChordRef(QStringLiteral("ref-1"),
                                                   ShortcutIntent::meeting));
  run(coordinator->shortcuts().setShortcutChordRef(std::nullopt, ShortcutIntent::meeting));
  EXPECT_EQ(fakes.shortcuts->lastRef, std::nullopt);
}

}  // namespace
}  // namespace orvane::test
