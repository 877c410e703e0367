// Screenshots of the onboarding sheet over the main window: each step from realistic data,
// light and dark, English and Chinese.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/src/shortcuts/binding_table.h"
#include "core/src/voice/speech_text_envelope.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/ui/features/onboarding/onboarding_harness.h"
#include "ui/features/onboarding/onboarding_page.h"

namespace orvane::test {
namespace {

using M = HotkeyModifier;

// The main window with the onboarding sheet.
class ShotWindow : public MainWindowShot {
 public:
  // Raises the onboarding flag before the view is built and then runs the event queue, so the
  // sheet is up by the time a case's prepare function asks for the page.
  explicit ShotWindow(const ShotContext& shot) : MainWindowShot(shot) {
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
      s.history = SharedList<HistoryRecord>::of(fixtures::dictations(shot.language));
      s.firstRun.showOnboarding = true;
    });
    MainWindowViewOptions options;
    options.titleBarInset = 0;
    buildView(shot.theme, options);
    QCoreApplication::processEvents();
  }

  // Looks the page up in the view on every call, so no pointer to it is kept. It needs the sheet
  // to be open, which the constructor sees to. EXPECT is used because ASSERT cannot stand in a
  // function that returns a value.
  OnboardingPage& page() const {
    auto* page = view->findChild<OnboardingPage*>();
    EXPECT_NE(page, nullptr);
    return *page;
  }
  // Replaces the session in the fake account; the coordinator's state, with the permissions and
  // shortcuts, stays as it is.
  void signIn() {
    SessionState state;
    state.auth = AuthStateSignedIn{};
    shell.account.publish(state);
  }
  // Fills the table by position, so the order of the three bindings must match the order of
  // BindingTable's fields. The try-it-unbound case leaves this call out to show the step without
  // shortcuts.
  void bindAll() {
    shell.coordinator.publish([](OrvaneCoordinatorState& s) {
      s.shortcutBindings = Shared<BindingTable>::of(BindingTable{
          ShortcutBinding{StoredChord::keyed(QStringLiteral("AltRight"))},
          ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyM"), {M::control, M::alt})},
          ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyA"), {M::alt})}});
    });
  }
  // Only goes forward, so the target must be the current step or a later one. advance() does not
  // wait for the primary button, which lets signed-out cases and those with missing permissions
  // reach any later step.
  void goTo(OnboardingStep step) {
    while (page().step() != step)
      page().advance();
  }
};

using OnboardingCase = ShotCase<ShotWindow>;

class OnboardingScreenshotTest : public ::testing::TestWithParam<OnboardingCase> {
 protected:
  ScreenshotRunner runner;
};

// The sheet over the main window at its default size, and at its minimum size (suffix "min").
TEST_P(OnboardingScreenshotTest, TheSheetOverTheMainWindow) {
  // EXPECT lets the small size be shot even when a file of the default size is missing.
  EXPECT_TRUE(fourShotsWritten(
      captureCase(runner, QStringLiteral("onboarding"), QSize(1280, 880), GetParam())));
  const OnboardingCase& row = GetParam();
  // Kept in a local because the case below holds only a pointer to its characters; the string must
  // live until captureCase() returns. For try-it-unbound it reads try-it-unbound-min.
  const std::string small = std::string(row.name) + "-min";
  // Uses the same prepare function, so the two sets differ in window size and name only.
  EXPECT_TRUE(fourShotsWritten(captureCase(runner, QStringLiteral("onboarding"), QSize(1080, 720),
                                           OnboardingCase{small.c_str(), row.prepare})));
}

// Mixes authorized, denied, unknown and notDetermined, so one shot shows the rows in four
// different states. Input monitoring is marked as required, so its unknown status counts as
// missing.
PermissionState partlyGranted() {
  PermissionState p;
  p.microphone = PermissionStatus::authorized;
  p.accessibility = PermissionStatus::denied;
  p.inputMonitoring = PermissionStatus::unknown;
  p.inputMonitoringRequired = true;
  p.notifications = NotificationPermissionStatus::notDetermined;
  return p;
}

// Each case pairs a name with a function that brings a fresh window into its state. Most of them
// bind the shortcuts, publish what the step should show and then move to the step; a case without
// a move stays on the welcome step.
INSTANTIATE_TEST_SUITE_P(
    Steps, OnboardingScreenshotTest,
    ::testing::Values(
        OnboardingCase{"welcome-signed-out", [](ShotWindow& w) { w.bindAll(); }},
        OnboardingCase{"welcome-signed-in",
                       [](ShotWindow& w) {
                         w.bindAll();
                         // The sign-in is the one difference from the case above, so the pair
                         // shows the gate and the primary button in both states.
                         w.signIn();
                       }},
        OnboardingCase{"permissions-partly-granted",
                       [](ShotWindow& w) {
                         w.bindAll();
                         w.shell.coordinator.publish(
                             [](OrvaneCoordinatorState& s) { s.permissions = partlyGranted(); });
                         // The state is published first, so the step is entered with its
                         // permissions already in place.
                         w.goTo(OnboardingStep::permissions);
                       }},
        // A Wayland session: paste and global keys missing, notifications
        // without a service; the rows say so in Linux words and offer no button.
        OnboardingCase{"permissions-wayland-session",
                       [](ShotWindow& w) {
                         w.bindAll();
                         w.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                           PermissionState p;
                           p.microphone = PermissionStatus::authorized;
                           p.accessibility = PermissionStatus::denied;
                           // Both this and input monitoring are denied outright, where
                           // partlyGranted() leaves monitoring unknown and notifications
                           // undetermined.
                           p.inputMonitoring = PermissionStatus::denied;
                           p.inputMonitoringRequired = true;
                           p.notifications = NotificationPermissionStatus::denied;
                           s.permissions = p;
                         });
                         w.goTo(OnboardingStep::permissions);
                       }},
        // A failed action's toast lies above the guide's dimming layer.
        OnboardingCase{"permissions-action-failed",
                       [](ShotWindow& w) {
                         w.bindAll();
                         w.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                           s.permissions = partlyGranted();
                           // Sets the toast in the state directly, so the shot needs no action
                           // that really fails.
                           s.toasts = {
                               ToastItem(LocalizedMessage::keyed("permissionActionFailed"),
                                         LocalizedMessage::keyed("notificationPermissionTitle"))};
                         });
                         w.goTo(OnboardingStep::permissions);
                       }},
        OnboardingCase{"try-it-recording",
                       [](ShotWindow& w) {
                         w.bindAll();
                         w.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                           s.recorderState = RecorderRecording{};
                           // A fixed level in place of a live microphone, so repeated runs start
                           // from the same picture.
                           s.inputLevel = 0.62;
                         });
                         w.goTo(OnboardingStep::tryIt);
                       }},
        OnboardingCase{"try-it-chinese-result",
                       [](ShotWindow& w) {
                         w.bindAll();
                         w.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                           // Chinese in all four shots, also where the interface is English, so
                           // the step is seen with text and interface in different languages.
                           s.latestResult = Shared<SpeechTextEnvelope>::of(chineseResult());
                         });
                         w.goTo(OnboardingStep::tryIt);
                       }},
        OnboardingCase{"try-it-unbound", [](ShotWindow& w) { w.goTo(OnboardingStep::tryIt); }},
        OnboardingCase{"meeting-guide",
                       [](ShotWindow& w) {
                         w.bindAll();
                         // Passes the permission and try-it steps on the way, with nothing granted
                         // and no one signed in.
                         w.goTo(OnboardingStep::meeting);
                       }},
        OnboardingCase{"assistant-guide",
                       [](ShotWindow& w) {
                         w.bindAll();
                         w.goTo(OnboardingStep::assistant);
                       }},
        OnboardingCase{"sign-in-over-guide",
                       [](ShotWindow& w) {
                         w.bindAll();
                         // The constructor has already set showOnboarding, so this flag completes
                         // the pair the sign-in layer needs. The guide stays on its welcome step
                         // underneath.
                         w.shell.coordinator.publish(
                             [](OrvaneCoordinatorState& s) { s.firstRun.showLogin = true; });
                       }}),
    shotCaseName<ShotWindow>);

}  // namespace
}  // namespace orvane::test
