/*
 * Shows the guide one step at a time between a progress bar and a footer, and cross-fades from
 * step to step. Changes in the coordinator, language, key labels or account all run refresh(),
 * which reads the inputs afresh and passes them to the current step, the footer and the sign-in
 * layer. goTo() builds a new view for each switch and keeps the old one as outgoing_ until
 * finishSwitch() removes it. Sign-in and completion are only requested from the coordinator; the
 * sign-in layer follows the first-run flags.
 */
#include "ui/features/onboarding/onboarding_page.h"

#include <QBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include "core/src/ports/system_info.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/login/login_page.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/guide_page_viewport.h"
#include "ui/features/onboarding/guide_progress_bar.h"
#include "ui/features/onboarding/login_sheet_layer.h"
#include "ui/features/onboarding/meeting_guide_step.h"
#include "ui/features/onboarding/permission_setup_panel.h"
#include "ui/features/onboarding/try_it_step.h"
#include "ui/features/onboarding/voice_assistant_guide_step.h"
#include "ui/features/onboarding/welcome_step.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/key_labels_model.h"
#include "ui/kit/state/permission_links.h"
#include "ui/kit/state/permission_wording.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/theme/motion_policy.h"
#include "ui/kit/widgets/widget_opacity.h"

namespace orvane {

namespace {

constexpr int kSideInset = 32;
// The sheet is 720 x 540: the frame around the steps is kept low so that every step fits.
constexpr int kTopInset = 16;
constexpr int kFooterBottom = 14;

Logger onboardingLog() {
  return Logger(QStringLiteral("orvane.app.onboarding"));
}

QEasingCurve switchCurve() {
  return cubicCurve(0.16, 1.0, 0.3, 1.0);
}

// Signs out and, once that succeeded and the guide is still there, asks for the sign-in sheet.
// A failed sign-out ends here, so no layer shows.
QCoro::Task<void> switchAccount(QPointer<OnboardingPage> page, CoordinatorApi& coordinator) {
  // The page may be destroyed while this waits. The guarded pointer is passed by value and so
  // lives in the coroutine, where it can be tested afterwards.
  co_await coordinator.signOut();
  if (!page)
    co_return;
  coordinator.setShowLogin(true);
}

// The outgoing step stays on screen while it fades but takes part in nothing.
void freeze(QWidget& viewport, GuideStepView& step) {
  // Ends the step's own live behaviour first; the rest shuts out mouse, keyboard and accessibility
  // at the viewport.
  step.setLive(false);
  viewport.setEnabled(false);
  viewport.setAttribute(Qt::WA_TransparentForMouseEvents);
  viewport.setFocusPolicy(Qt::NoFocus);
  viewport.setAccessibleName(QString());
  viewport.setAccessibleDescription(QString());
}

}  // namespace

OnboardingPage::OnboardingPage(const Theme& theme, AppContext& context, QWidget* parent)
    : ThemedWidget(theme, parent),
      context_(context),
      contextAlive_(&context.coordinatorState()),
      fade_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("onboarding-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, kTopInset, 0, kFooterBottom);
  column->setSpacing(0);
  progress_ = new GuideProgressBar(theme);
  auto* bar = new QHBoxLayout();
  bar->setContentsMargins(kSideInset, 0, kSideInset, 0);
  bar->addWidget(progress_);
  column->addLayout(bar);
  stage_ = new QWidget();
  stage_->setObjectName(QStringLiteral("onboarding-stage"));
  column->addWidget(stage_, 1);

  auto* footer = new QHBoxLayout();
  // The shadow margin is taken off the side insets because each button already includes it; the
  // visible button edges then line up with the progress bar.
  footer->setContentsMargins(kSideInset - GuideButton::kShadowMargin, 0,
                             kSideInset - GuideButton::kShadowMargin, 0);
  footer->setSpacing(4);
  back_ = new GuideButton(
      theme, QString(), [this] { back(); }, GuideButtonKind::secondary, true);
  back_->setObjectName(QStringLiteral("onboarding-back"));
  anyway_ = new GuideButton(
      theme, QString(), [this] { advance(); }, GuideButtonKind::ghost, true);
  anyway_->setObjectName(QStringLiteral("onboarding-continue-anyway"));
  // Starts without an action. refresh() gives it one only while the step's primary button is
  // enabled, and hasTapHandler() is how the page later tells the two cases apart.
  next_ = new GuideButton(theme, QString(), {}, GuideButtonKind::primary, true);
  next_->setObjectName(QStringLiteral("onboarding-next"));
  footer->addWidget(back_, 0, Qt::AlignBottom);
  footer->addStretch(1);
  footer->addWidget(anyway_, 0, Qt::AlignBottom);
  footer->addWidget(next_, 0, Qt::AlignBottom);
  column->addLayout(footer);

  fade_->setDuration(kSwitchMs);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const qreal t = value.toReal();
    const qreal in = switchCurve().valueForProgress(t);
    if (current_.viewport)
      setWidgetOpacity(*current_.viewport, in);
    // The outgoing step runs the same curve flipped, backwards.
    if (outgoing_.viewport)
      setWidgetOpacity(*outgoing_.viewport, 1 - in);
  });
  connect(fade_, &QVariantAnimation::finished, this, [this] { finishSwitch(); });

  // One-time set-up: the first-run flags may open the guide at the permission step.
  if (context.coordinatorState().state()->firstRun.onboardingStartsAtPermissions) {
    // Polling normally starts when the user leaves the welcome step. A guide that opens here skips
    // that, so it has to start now.
    step_ = OnboardingStep::permissions;
    context.permissionLinks().startLivePolling();
  }
  // The first step needs neither a fade nor a show(): it appears together with the page and gets
  // its geometry in resizeEvent().
  current_.step = makeStep(step_);
  current_.viewport =
      new GuidePageViewport(current_.step, step_ != OnboardingStep::permissions, stage_);
  current_.viewport->setObjectName(QStringLiteral("onboarding-viewport-") +
                                   onboardingStepKey(step_));

  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  connect(&context.keyLabels(), &KeyLabelsModel::changed, this, [this] { refresh(); });
  connect(&context.account(), &AccountModel::stateChanged, this, [this] { refresh(); });
  // Fills in the step, the button labels and the button states, all of which are still blank at
  // this point.
  refresh();
}

OnboardingPage::~OnboardingPage() {
  fade_->stop();
  // A view that outlives its context (a shutdown out of order) leaves the polling alone.
  if (contextAlive_)
    context_.permissionLinks().stopLivePolling();
}

bool OnboardingPage::isSwitching() const {
  return outgoing_.viewport != nullptr;
}

// Gathers a new snapshot on each call, so no caller works with inputs kept from an earlier
// refresh.
GuideInputs OnboardingPage::inputs() const {
  return GuideInputs{context_.coordinatorState().state(), context_.l10n(),
                     context_.systemInfo().platform(), context_.keyLabels().labeler(),
                     context_.account().state().isSignedIn()};
}

// The new view has no content for the current state yet; the caller puts it in a viewport and then
// runs refresh(). Its callbacks only start work through the context, and the outcome comes back as
// a model change.
GuideStepView* OnboardingPage::makeStep(OnboardingStep step) {
  GuideStepView* view = nullptr;
  switch (step) {
    case OnboardingStep::welcome:
      view = new WelcomeStep(
          theme(), [this] { context_.coordinator().setShowLogin(true); },
          [this] {
            detach(switchAccount(QPointer<OnboardingPage>(this), context_.coordinator()),
                   onboardingLog(), QStringLiteral("signing out to switch accounts failed"));
          });
      break;
    case OnboardingStep::permissions: {
      PermissionPanelActions actions;
      actions.request = [this](PermissionKind kind) {
        runPermissionAction(context_.permissionLinks().request(kind), context_.coordinator(),
                            permissionTitleKey(kind, context_.systemInfo().platform()));
      };
      actions.manageNotifications = [this] {
        detach(context_.coordinator().manageNotificationPermission(), onboardingLog(),
               QStringLiteral("the notification permission action failed"));
      };
      actions.recheck = [this] {
        detach(context_.permissionLinks().refresh(), onboardingLog(),
               QStringLiteral("re-reading the permissions failed"));
      };
      view = new PermissionSetupPanel(theme(), std::move(actions));
      break;
    }
    case OnboardingStep::tryIt:
      view = new TryItStep(theme(), context_);
      break;
    case OnboardingStep::meeting:
      view = new MeetingGuideStep(theme());
      break;
    case OnboardingStep::assistant:
      view = new VoiceAssistantGuideStep(theme());
      break;
  }
  view->setProperty("onboardingStep", onboardingStepKey(step));
  return view;
}

// Also serves the "continue anyway" button, so it moves on without checking whether the primary
// button is enabled.
void OnboardingPage::advance() {
  if (step_ == OnboardingStep::assistant) {
    context_.coordinator().completeOnboarding();
    return;
  }
  // goTo() overwrites step_, so the step being left is remembered for the test below.
  const OnboardingStep from = step_;
  // stepAfter() is empty only for the assistant step, which has returned above, so the value is
  // present.
  goTo(*stepAfter(step_));
  if (from == OnboardingStep::welcome)
    context_.permissionLinks().startLivePolling();
}

void OnboardingPage::back() {
  // On the welcome step there is no previous step and nothing happens.
  if (const std::optional<OnboardingStep> previous = stepBefore(step_))
    goTo(*previous);
}

// The order counts: the old view is frozen before the new one exists, and the new one is placed,
// raised and filled before the fade starts. A second switch in mid-fade, say from permissions to
// tryIt while welcome is still fading, drops welcome at once and then fades permissions out.
void OnboardingPage::goTo(OnboardingStep step) {
  // A switch still running ends at once: only the newest step stays with the outgoing one.
  if (isSwitching()) {
    // Stopping an animation early does not emit finished, so the clean-up is called directly.
    fade_->stop();
    finishSwitch();
  }
  step_ = step;
  outgoing_ = current_;
  if (outgoing_.viewport && outgoing_.step)
    freeze(*outgoing_.viewport, *outgoing_.step);
  current_.step = makeStep(step);
  current_.viewport =
      new GuidePageViewport(current_.step, step != OnboardingStep::permissions, stage_);
  current_.viewport->setObjectName(QStringLiteral("onboarding-viewport-") +
                                   onboardingStepKey(step));
  // The stage does not change size during a switch, so no resize event would place the new
  // viewport.
  arrangeSteps();
  // A child added to a parent that is already visible stays hidden until it is shown.
  current_.viewport->show();
  current_.viewport->raise();
  refresh();
  if (context_.motion().animationsAllowed()) {
    // Set before the fade starts, so the new step is not painted once at full opacity.
    setWidgetOpacity(*current_.viewport, 0);
    fade_->start();
  } else {
    finishSwitch();
  }
  // Moves the focus even from a footer button such as Back, which offerFocus() would leave alone.
  if (next_->hasTapHandler())
    next_->setFocus(Qt::OtherFocusReason);
}

// Runs at the end of a fade, when a fade is cut short, or directly when animations are off. A
// second call does no harm, as outgoing_ is empty by then.
void OnboardingPage::finishSwitch() {
  if (current_.viewport)
    setWidgetOpacity(*current_.viewport, 1);
  if (QWidget* old = outgoing_.viewport.data()) {
    // The switch may end inside a handler of the old step: it goes afterwards.
    old->hide();
    old->deleteLater();
  }
  // Emptied at once, although the widget is deleted later, so isSwitching() is false from here on.
  outgoing_ = {};
}

void OnboardingPage::arrangeSteps() {
  for (const Shown* shown : {&outgoing_, &current_})
    if (shown->viewport)
      shown->viewport->setGeometry(stage_->rect());
}

// Safe to repeat, as it derives everything from the current state. For example, a signed-out user
// on the welcome step has a primary button without an action; signing in changes the account
// model, which runs this again and gives the button its action.
void OnboardingPage::refresh() {
  const GuideInputs in = inputs();
  const AppL10n& l10n = in.l10n;
  if (current_.step)
    current_.step->refresh(in);
  progress_->setStep(step_);
  const OnboardingPrimary primary = onboardingPrimary(step_, in.signedIn, in.state->permissions);
  next_->setLabel(l10n.string(primary.labelKey));
  next_->setAction(primary.enabled ? std::function<void()>([this] { advance(); })
                                   : std::function<void()>());
  back_->setLabel(l10n.string(QStringLiteral("uiBack")));
  back_->setVisible(step_ != OnboardingStep::welcome);
  anyway_->setLabel(l10n.string(QStringLiteral("uiUseWithoutFullAccess")));
  anyway_->setVisible(step_ == OnboardingStep::permissions);
  // The layer comes first because offerFocus() must know whether it covers the page.
  refreshLoginLayer();
  offerFocus();
}

// Puts the focus on the primary button, unless the page is hidden, the sign-in layer is open, the
// button has no action or a widget inside the page already holds the focus.
void OnboardingPage::offerFocus() {
  if (!isVisible() || login_ != nullptr || !next_->hasTapHandler())
    return;
  const QWidget* focus = window()->focusWidget();
  if (focus != nullptr && isAncestorOf(focus))
    return;
  next_->setFocus(Qt::OtherFocusReason);
}

void OnboardingPage::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  // The refresh in the constructor ran while the page was hidden and could not set the focus, so
  // it is offered again here.
  offerFocus();
}

void OnboardingPage::refreshLoginLayer() {
  const FirstRunState& flags = context_.coordinatorState().state()->firstRun;
  // Both flags must be set; a login request alone does not open the layer on this page.
  const bool shown = flags.showLogin && flags.showOnboarding;
  if (shown == (login_ != nullptr))
    return;
  if (!shown) {
    // The scrim's tap hides the layer from inside its own handler: it goes afterwards.
    login_->hide();
    login_->deleteLater();
    // Cleared at once, so a request that comes before the deletion builds a new layer.
    login_ = nullptr;
    return;
  }
  // A tap on the scrim only clears the flag; the layer itself goes when the resulting state change
  // runs this method again.
  login_ = new LoginSheetLayer(
      theme(), new LoginPage(theme(), context_),
      [this] { context_.coordinator().setShowLogin(false); }, this);
  // The layer is not part of the page's layout, so it is sized by hand here and on each resize.
  login_->setGeometry(rect());
  login_->show();
  login_->raise();
}

void OnboardingPage::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  // The stage gets its size from the layout first.
  layout()->activate();
  arrangeSteps();
  if (login_)
    login_->setGeometry(rect());
}

void OnboardingPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const GuideStyle style = GuideStyle::of(theme());
  // The base colour goes down first, so that the background, spread over the whole page, is
  // painted on top of it.
  painter.fillRect(rect(), style.pageBase());
  painter.fillRect(rect(), style.background(QRectF(rect())));
}

}  // namespace orvane
