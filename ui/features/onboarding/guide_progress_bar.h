#pragma once

#include <array>

#include "ui/features/onboarding/onboarding_flow.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AnimatedValue;

// Five rounded segments, 8 apart and 4 high: those up to the current step in the accent, the
// others faint; each change of colour eases over 180 ms.
class GuideProgressBar : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 4;
  static constexpr int kGap = 8;
  static constexpr int kColourMs = 180;

  explicit GuideProgressBar(const Theme& theme, QWidget* parent = nullptr);

  void setStep(OnboardingStep step);
  // How many segments are lit (by their target).
  int litSegments() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<AnimatedValue*, kOnboardingStepCount> lit_{};
};

}  // namespace orvane
