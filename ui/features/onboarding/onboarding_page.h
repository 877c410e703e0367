#pragma once

#include <QPointer>

#include "ui/features/onboarding/guide_page_viewport.h"
#include "ui/features/onboarding/guide_parts.h"
#include "ui/features/onboarding/login_sheet_layer.h"
#include "ui/features/onboarding/onboarding_flow.h"

class QVariantAnimation;

namespace orvane {

class AppContext;
class CoordinatorStateModel;
class GuideButton;
class GuideProgressBar;

// The first-run guide in the onboarding sheet: the progress bar, the current step and the
// footer with Back and the primary button; and, while the sign-in sheet is asked for, the
// sign-in page laid over it. A step change cross-fades over 220 ms; only the incoming step is
// live: the outgoing one is disabled, transparent for the pointer and its animations hold.
// The page starts at the permission step when the first-run flags say so, and keeps the live
// permission polling running from that step on until it goes.
class OnboardingPage : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kSwitchMs = 220;

  OnboardingPage(const Theme& theme, AppContext& context, QWidget* parent = nullptr);
  ~OnboardingPage() override;

  OnboardingStep step() const { return step_; }
  GuideStepView* currentStep() const { return current_.step; }
  // The step fading out; none when no switch runs.
  GuideStepView* outgoingStep() const { return outgoing_.step; }
  bool isSwitching() const;
  GuideButton* backButton() const { return back_; }
  GuideButton* nextButton() const { return next_; }
  GuideButton* continueAnywayButton() const { return anyway_; }
  GuideProgressBar* progressBar() const { return progress_; }
  // The sign-in layer while it shows, else none.
  LoginSheetLayer* loginLayer() const { return login_; }

  void advance();
  void back();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Shown {
    QPointer<GuidePageViewport> viewport;
    QPointer<GuideStepView> step;
  };

  void refresh();
  void refreshLoginLayer();
  // The guide is a sheet over the window: its live primary button takes the keyboard unless
  // the focus is inside the guide already (or the sign-in layer lies over it).
  void offerFocus();
  void goTo(OnboardingStep step);
  void finishSwitch();
  void arrangeSteps();
  GuideStepView* makeStep(OnboardingStep step);
  GuideInputs inputs() const;

  AppContext& context_;
  // Gone once the context is being torn down: then the polling is not touched on disposal.
  QPointer<CoordinatorStateModel> contextAlive_;
  OnboardingStep step_ = OnboardingStep::welcome;
  GuideProgressBar* progress_;
  QWidget* stage_;
  Shown current_;
  Shown outgoing_;
  QVariantAnimation* fade_;
  GuideButton* back_;
  GuideButton* anyway_;
  GuideButton* next_;
  QPointer<LoginSheetLayer> login_;
};

}  // namespace orvane
