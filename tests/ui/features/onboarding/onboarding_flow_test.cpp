// The guide's frame over a fake coordinator and account: the primary button per step, advance
// and back, the first-run start at the permission step with its polling, the account gate and
// the sign-in layer, completion, and the switcher that keeps only the incoming step live.
#include <gtest/gtest.h>
#include <QScrollArea>

#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/widget_lookup.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/onboarding/onboarding_harness.h"
#include "ui/features/login/login_page.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/login_sheet_layer.h"
#include "ui/features/onboarding/welcome_step.h"
#include "ui/kit/widgets/sheet_layer.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/shell/main_window_view.h"

namespace orvane::test {
namespace {

// One row of the table: the step, the sign-in and the permissions go in, and the label key with
// the enabled flag is what must come out.
struct PrimaryCase {
  // Ends up in the test's name, where GoogleTest takes only letters, digits and underscores.
  const char* name;
  OnboardingStep step;
  bool signedIn;
  PermissionState permissions;
  OnboardingPrimary expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PrimaryCase. Without it a failure would print the row as raw bytes.
void PrintTo(const PrimaryCase& row, std::ostream* out) {
  *out << row.name;
}

// Everything is granted except input monitoring, so a row built with this shows the effect of that
// one permission and of whether it is required.
PermissionState missing(PermissionStatus inputMonitoring, bool required) {
  PermissionState p = grantedPermissions(required);
  p.inputMonitoring = inputMonitoring;
  return p;
}

class PrimaryButtonTest : public ::testing::TestWithParam<PrimaryCase> {};

// The footer's primary button as the page shows it, reached step by step through Continue
// Anyway and the later primaries.
TEST_P(PrimaryButtonTest, LabelAndEnabledStateFollowTheStep) {
  const PrimaryCase& row = GetParam();
  // The rule is checked by itself first, which tells a wrong rule from a page that shows the right
  // rule wrongly.
  EXPECT_EQ(onboardingPrimary(row.step, row.signedIn, row.permissions), row.expected);

  OnboardingHarness h;
  // Permissions and session are set before show() builds the page, so it starts from the row's
  // state.
  h.publish([&](OrvaneCoordinatorState& s) { s.permissions = row.permissions; });
  h.signIn(row.signedIn);
  OnboardingPage& page = h.show();
  // advance() moves on whatever the button's state: the try_it row is signed out, which leaves the
  // welcome button disabled, and still gets past that step. The loop ends because each row's step
  // is the opening step or a later one.
  while (page.step() != row.step)
    page.advance();
  h.settle();
  GuideButton* next = byKey<GuideButton>(page, QStringLiteral("onboarding-next"));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->accessibleName(), h.shell.context->l10n().string(row.expected.labelKey));
  EXPECT_EQ(next->hasTapHandler(), row.expected.enabled);
  // A disabled button must also refuse the focus, and an enabled one must accept it; comparing the
  // two flags checks both directions at once.
  EXPECT_EQ(next->focusPolicy() == Qt::NoFocus, !row.expected.enabled);
}

// The two monitoring_missing rows differ only in the required flag: with true the label is
// uiFinishPermissions and disabled, with false uiStartUsingOrvane and enabled. The last three rows
// are signed out with default permissions and still expect an enabled button, so neither input may
// hold back those steps.
INSTANTIATE_TEST_SUITE_P(
    Steps, PrimaryButtonTest,
    ::testing::Values(
        PrimaryCase{"welcome_signed_out",
                    OnboardingStep::welcome,
                    false,
                    {},
                    {QStringLiteral("uiGetStarted"), false}},
        PrimaryCase{"welcome_signed_in",
                    OnboardingStep::welcome,
                    true,
                    {},
                    {QStringLiteral("uiGetStarted"), true}},
        PrimaryCase{"permissions_granted",
                    OnboardingStep::permissions,
                    true,
                    grantedPermissions(),
                    {QStringLiteral("uiStartUsingOrvane"), true}},
        PrimaryCase{"permissions_missing",
                    OnboardingStep::permissions,
                    true,
                    PermissionState{},
                    {QStringLiteral("uiFinishPermissions"), false}},
        PrimaryCase{"monitoring_missing_and_required",
                    OnboardingStep::permissions,
                    true,
                    missing(PermissionStatus::denied, true),
                    {QStringLiteral("uiFinishPermissions"), false}},
        PrimaryCase{"monitoring_missing_not_required",
                    OnboardingStep::permissions,
                    true,
                    missing(PermissionStatus::denied, false),
                    {QStringLiteral("uiStartUsingOrvane"), true}},
        PrimaryCase{
            "try_it", OnboardingStep::tryIt, false, {}, {QStringLiteral("uiLooksGood"), true}},
        PrimaryCase{
            "meeting", OnboardingStep::meeting, false, {}, {QStringLiteral("uiContinue"), true}},
        PrimaryCase{
            "assistant", OnboardingStep::assistant, false, {}, {QStringLiteral("uiFinish"), true}}),
    [](const ::testing::TestParamInfo<PrimaryCase>& info) { return std::string(info.param.name); });

// GoogleTest makes a new fixture for each test, so the harness, its state and its call log start
// fresh every time.
class OnboardingFlowTest : public ::testing::Test {
 protected:
  OnboardingHarness h;
  // The calls the fake coordinator received, in order; the tests read the page's requests from
  // here.
  CallLog& log() { return h.shell.coordinator.log; }
};

TEST_F(OnboardingFlowTest, PollingThatGrantsTheLastPermissionEnablesTheButtonByItself) {
  h.signIn(true);
  OnboardingPage& page = h.show();
  click(page.nextButton());
  h.settle();
  ASSERT_EQ(page.step(), OnboardingStep::permissions);
  // Entering the step is what starts the polling; nothing else in the test asks for it.
  EXPECT_EQ(log().count(QStringLiteral("startLivePermissionPolling")), 1);
  EXPECT_FALSE(page.nextButton()->hasTapHandler());
  // One permission is left at unknown, which has to count as not granted: the button stays
  // disabled until the next publish completes the set.
  PermissionState almost = grantedPermissions();
  almost.accessibility = PermissionStatus::unknown;
  h.publish([&](OrvaneCoordinatorState& s) { s.permissions = almost; });
  EXPECT_FALSE(page.nextButton()->hasTapHandler());
  h.publish([](OrvaneCoordinatorState& s) { s.permissions = grantedPermissions(); });
  // Only the published state changed since the last check, so the button must follow it without a
  // click or a change of step.
  EXPECT_TRUE(page.nextButton()->hasTapHandler());
  EXPECT_EQ(page.nextButton()->accessibleName(),
            h.shell.context->l10n().string(QStringLiteral("uiStartUsingOrvane")));
}

TEST_F(OnboardingFlowTest, ContinueAnywayAdvancesAndBackGoesBack) {
  h.signIn(true);
  OnboardingPage& page = h.show();
  EXPECT_FALSE(page.backButton()->isVisible());
  EXPECT_FALSE(page.continueAnywayButton()->isVisible());
  // Goes through advance() because Continue Anyway is hidden on the welcome step. The permissions
  // stay at their defaults, so the next step has something to skip.
  page.advance();
  h.settle();
  EXPECT_TRUE(page.continueAnywayButton()->isVisible());
  click(page.continueAnywayButton());
  h.settle();
  EXPECT_EQ(page.step(), OnboardingStep::tryIt);
  EXPECT_FALSE(page.continueAnywayButton()->isVisible());
  click(page.backButton());
  h.settle();
  EXPECT_EQ(page.step(), OnboardingStep::permissions);
  click(page.backButton());
  h.settle();
  EXPECT_EQ(page.step(), OnboardingStep::welcome);
  EXPECT_FALSE(page.backButton()->isVisible());
  // Polling started once, on entering the permission step, and was left running.
  EXPECT_EQ(log().count(QStringLiteral("startLivePermissionPolling")), 1);
  // Neither going on to the try-it step nor back to the welcome step stops the polling; the next
  // test shows that destroying the page does.
  EXPECT_EQ(log().count(QStringLiteral("stopLivePermissionPolling")), 0);
}

TEST_F(OnboardingFlowTest, FirstRunFlagsOpenThePermissionStepWithPollingUntilDisposal) {
  // Set before show(), since the page is built there and has to open on the permission step
  // directly.
  h.publish([](OrvaneCoordinatorState& s) { s.firstRun.onboardingStartsAtPermissions = true; });
  OnboardingPage& page = h.show();
  EXPECT_EQ(page.step(), OnboardingStep::permissions);
  EXPECT_TRUE(page.backButton()->isVisible());
  // Compares the whole log, so opening on this step starts the polling once and asks for nothing
  // else.
  EXPECT_EQ(log().calls, QStringList{QStringLiteral("startLivePermissionPolling")});
  click(page.backButton());
  h.settle();
  EXPECT_EQ(page.step(), OnboardingStep::welcome);
  // Destroys the page while the context is still alive, so the stop request has a coordinator to
  // reach and can be read from the log.
  h.page.reset();
  EXPECT_EQ(log().calls.last(), QStringLiteral("stopLivePermissionPolling"));
}

TEST_F(OnboardingFlowTest, TheGateSignsInAndTheLayerShowsOnlyWithBothFlags) {
  OnboardingPage& page = h.show();
  auto* gate = page.findChild<SignInGateCard*>();
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->icon()->name(), QStringLiteral("lock"));
  click(gate->button());
  // The page only asks for the sign-in. The test itself publishes the flags that make the layer
  // appear.
  EXPECT_EQ(log().calls.last(), QStringLiteral("setShowLogin(true)"));

  // One flag at a time: with showLogin alone there is still no layer, and showOnboarding then
  // completes the pair.
  h.publish([](OrvaneCoordinatorState& s) { s.firstRun.showLogin = true; });
  EXPECT_EQ(page.loginLayer(), nullptr);
  h.publish([](OrvaneCoordinatorState& s) { s.firstRun.showOnboarding = true; });
  LoginSheetLayer* layer = page.loginLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_NE(layer->findChild<LoginPage*>(), nullptr);
  EXPECT_EQ(layer->box()->size(), QSize(720, 540));
  // A tap on the scrim, beside the box, asks to close the layer.
  layer->resize(900, 700);
  // The layer is 180 pixels wider and 160 higher than the box. With the box centred that leaves 90
  // pixels at the left and 60 to 80 at the top, so the point (10, 10) misses it.
  QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(log().calls.last(), QStringLiteral("setShowLogin(false)"));
  // The tap was only a request as well; the layer goes when the flag is cleared.
  h.publish([](OrvaneCoordinatorState& s) { s.firstRun.showLogin = false; });
  EXPECT_EQ(page.loginLayer(), nullptr);
}

// The guide is a sheet: Return goes to its live primary button from the moment the guide shows
// (after the first sign-in, on its welcome step); a control inside the guide keeps the focus it
// has when the button becomes live.
TEST_F(OnboardingFlowTest, TheLivePrimaryButtonTakesTheKeyboard) {
  h.signIn(true);
  OnboardingPage& page = h.show();
  // A widget reports focus only in the active window, so the checks below would fail for the wrong
  // reason without this.
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  EXPECT_TRUE(page.nextButton()->hasFocus());
  QTest::keyClick(page.nextButton(), Qt::Key_Return);
  h.settle();
  EXPECT_EQ(page.step(), OnboardingStep::permissions);

  // Back is visible on this step and serves as the control that holds the focus while the primary
  // button is still disabled.
  auto* inside = page.findChild<GuideButton*>(QStringLiteral("onboarding-back"));
  ASSERT_NE(inside, nullptr);
  inside->setFocus();
  // Granting everything makes the primary button live, which is the moment it might pull the focus
  // away from Back.
  h.publish([](OrvaneCoordinatorState& s) { s.permissions = grantedPermissions(); });
  EXPECT_TRUE(inside->hasFocus());
}

TEST_F(OnboardingFlowTest, TheLayerScrollsWhenTheRoomIsSmallerThanTheBox) {
  h.publish([](OrvaneCoordinatorState& s) {
    s.firstRun.showLogin = true;
    s.firstRun.showOnboarding = true;
  });
  OnboardingPage& page = h.show();
  ASSERT_NE(page.loginLayer(), nullptr);
  // Smaller than the 720 by 540 box in both directions. The scroll area must shrink to the page
  // while the box keeps its size, so the rest is reached by scrolling.
  page.resize(600, 400);
  h.settle();
  LoginSheetLayer* layer = page.loginLayer();
  ASSERT_NE(layer->scrollArea(), nullptr);
  EXPECT_EQ(layer->scrollArea()->size(), QSize(600, 400));
  EXPECT_EQ(layer->box()->size(), QSize(720, 540));
}

TEST_F(OnboardingFlowTest, SwitchAccountSignsOutThenAsksForTheSignIn) {
  h.signIn(true);
  OnboardingPage& page = h.show();
  auto* gate = page.findChild<SignInGateCard*>();
  EXPECT_EQ(gate->icon()->name(), QStringLiteral("checkmark.circle"));
  EXPECT_EQ(gate->button()->accessibleName(), QStringLiteral("Switch account"));
  click(gate->button());
  // Signing out is asynchronous, so the request for the sign-in layer comes some time after the
  // click.
  runTask(waitUntil([&] { return log().count(QStringLiteral("setShowLogin(true)")) == 1; }));
  // Cuts the log from signOut to its end. The comparison thus ignores earlier calls, fixes the
  // order and rules out further calls in between or after.
  EXPECT_EQ(log().calls.mid(log().indexOf(QStringLiteral("signOut"))),
            (QStringList{QStringLiteral("signOut"), QStringLiteral("setShowLogin(true)")}));
}

TEST_F(OnboardingFlowTest, AFailedSignOutShowsNoLayer) {
  h.signIn(true);
  OnboardingPage& page = h.show();
  // Armed after the page is shown and right before the click, so that the sign-out is the call
  // that fails.
  h.shell.coordinator.outcome.failNext(std::runtime_error("offline"));
  click(page.findChild<SignInGateCard*>()->button());
  runTask(waitUntil([&] { return log().count(QStringLiteral("signOut")) == 1; }));
  // The call is logged even though it fails. These extra rounds let the code after the failure
  // run; otherwise the zero below could hold merely because nothing had happened yet.
  h.settle();
  h.settle();
  EXPECT_EQ(log().count(QStringLiteral("setShowLogin(true)")), 0);
  EXPECT_EQ(page.loginLayer(), nullptr);
}

TEST_F(OnboardingFlowTest, FinishCompletesOnboardingAndStaysOnTheStep) {
  OnboardingPage& page = h.show();
  // Four moves lead from welcome over permissions, try-it and meeting to assistant, the last step.
  for (int i = 0; i < 4; ++i)
    page.advance();
  h.settle();
  ASSERT_EQ(page.step(), OnboardingStep::assistant);
  click(page.nextButton());
  EXPECT_EQ(log().count(QStringLiteral("completeOnboarding")), 1);
  // Finish reports completion and has no further step to go to, so the page must stay where it is.
  EXPECT_EQ(page.step(), OnboardingStep::assistant);
}

TEST_F(OnboardingFlowTest, DuringASwitchTheOutgoingStepTakesNoClicks) {
  // With animations allowed the switch takes time, which keeps the outgoing and the incoming step
  // on the page together long enough to test.
  h.shell.context->motion().setAnimationsAllowed(true);
  OnboardingPage& page = h.show();
  // The button is destroyed along with its step. QPointer turns null then, which the last check
  // relies on; a plain pointer would dangle.
  QPointer<GuideButton> signIn = page.findChild<SignInGateCard*>()->button();
  page.advance();
  // No settle() before this check: it has to see the switch while it is under way.
  ASSERT_TRUE(page.isSwitching());
  GuideStepView* outgoing = page.outgoingStep();
  ASSERT_NE(outgoing, nullptr);
  EXPECT_FALSE(outgoing->isLive());
  // Asks about the widgets below the page only, so the outgoing step must be disabled in its own
  // right and not through a disabled page.
  EXPECT_FALSE(outgoing->isEnabledTo(&page));
  EXPECT_TRUE(page.currentStep()->isLive());
  ASSERT_TRUE(signIn);
  // Both the button itself and a click at its place on the window.
  click(signIn);
  // The button's centre is mapped to page coordinates, so this click goes to whatever lies at that
  // place and not to the button by name.
  clickInWindow(&page, signIn->mapTo(&page, signIn->rect().center()));
  EXPECT_EQ(log().count(QStringLiteral("setShowLogin(true)")), 0);
  EXPECT_FALSE(signIn->hasFocus());
  runTask(waitUntil([&] { return !page.isSwitching(); }));
  h.settle();
  EXPECT_TRUE(signIn.isNull());
}

// The guide's backdrop must show through each step's scroll view.
TEST_F(OnboardingFlowTest, TheStepAreaPaintsNoBackgroundOfItsOwn) {
  OnboardingPage& page = h.show();
  auto* viewport = page.findChild<GuidePageViewport*>();
  ASSERT_NE(viewport, nullptr);
  // A scroll area has two surfaces that can cover the backdrop, the content widget and the
  // viewport. QScrollArea::setWidget() turns the background fill on for the content, so it must be
  // turned off after that call.
  EXPECT_FALSE(viewport->widget()->autoFillBackground());
  EXPECT_FALSE(viewport->viewport()->autoFillBackground());
}

// A shutdown out of order: the page goes after the context it was built over.
TEST(OnboardingDisposalTest, APageOutlivingItsContextGoesQuietly) {
  // Declared before the page and outside the block, because the page refers to the theme until it
  // is destroyed.
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  std::unique_ptr<OnboardingPage> page;
  {
    // Ends with the block, which leaves the page without the context it was given.
    FakeAppContext shell;
    page = std::make_unique<OnboardingPage>(theme, *shell.context);
  }
  // The test itself: the page's destructor must not reach into the context that is gone. There is
  // no value to compare, so getting past this line is the result.
  page.reset();
  SUCCEED();
}

// The page as the main window's onboarding sheet, over the real view.
TEST_F(OnboardingFlowTest, TheMainWindowShowsThePageInTheOnboardingSheet) {
  // Uses the harness for its theme and context only. show() is not called, so the page found below
  // is the one the main window made.
  MainWindowView view(h.theme, *h.shell.context);
  view.resize(1200, 800);
  h.shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.firstRun.showOnboarding = true; });
  h.settle();
  ASSERT_EQ(view.sheets().size(), 1);
  EXPECT_NE(view.sheets().first()->findChild<OnboardingPage*>(), nullptr);
}

}  // namespace
}  // namespace orvane::test
