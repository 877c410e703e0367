#pragma once

#include "ui/features/onboarding/guide_parts.h"

class QGridLayout;

namespace orvane {

class GuideKeyCaps;
class SymbolIcon;

// The fixed description of one card of the assistant guide.
struct AssistantFeatureCard {
  const char* key;
  const char* symbol;
  const char* titleKey;
  const char* descriptionKey;
  QList<const char*> exampleKeys;
  const char* resultSymbol;
  const char* resultKey;
  const char* leadInKey = nullptr;
};

const AssistantFeatureCard& assistantTasksCard();
const AssistantFeatureCard& assistantSearchCard();

// The cards stand one above the other when the width, measured in unscaled text, is below 520.
bool assistantCardsStack(int width, qreal textScaleFactor);

// The last step: the quick-capture shortcut and two examples of what it does.
class VoiceAssistantGuideStep : public GuideStepView {
  Q_OBJECT

 public:
  static constexpr int kStackBelow = 520;

  explicit VoiceAssistantGuideStep(const Theme& theme, QWidget* parent = nullptr);

  void refresh(const GuideInputs& inputs) override;
  bool cardsStacked() const { return stacked_; }
  GuideKeyCaps* keyCaps() const { return caps_; }
  SymbolIcon* keyboardSymbol() const { return keyboard_; }
  GuideLabel* shortcutAction() const { return action_; }
  GuideLabel* shortcutHint() const { return hint_; }
  QWidget* card(int index) const { return cards_[index]; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeCards(bool stacked);

  GuideLabel* title_;
  GuideLabel* overview_;
  GuideKeyCaps* caps_;
  SymbolIcon* keyboard_;
  GuideLabel* action_;
  GuideLabel* hint_;
  QGridLayout* grid_;
  std::array<QWidget*, 2> cards_{};
  QList<std::pair<GuideLabel*, QString>> cardTexts_;
  GuideLabel* footer_;
  bool stacked_ = false;
  bool placed_ = false;
};

}  // namespace orvane
