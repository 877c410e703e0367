#pragma once

#include "ui/features/onboarding/guide_parts.h"

namespace orvane {

class GuideKeyCaps;
class SymbolIcon;

// One card of the meeting guide: a symbol, a title, a body, and the shortcut's key caps or,
// without a shortcut, the menu-bar symbol.
class GuideCard : public GuideCardBox {
  Q_OBJECT

 public:
  static constexpr int kMinHeight = 150;

  GuideCard(const Theme& theme, const QString& symbol, QWidget* parent = nullptr);

  void apply(const QString& title, const QString& body, const QStringList& keyCaps);
  GuideLabel* body() const { return body_; }
  GuideKeyCaps* keyCaps() const { return caps_; }
  SymbolIcon* menuBarSymbol() const { return menuBar_; }

 private:
  GuideLabel* title_;
  GuideLabel* body_;
  GuideKeyCaps* caps_;
  SymbolIcon* menuBar_;
};

// The meeting step: starting, pausing and finishing a meeting, and what its record holds.
class MeetingGuideStep : public GuideStepView {
  Q_OBJECT

 public:
  explicit MeetingGuideStep(const Theme& theme, QWidget* parent = nullptr);

  void refresh(const GuideInputs& inputs) override;
  GuideCard* card(int index) const { return cards_[index]; }

 private:
  GuideLabel* title_;
  GuideLabel* overview_;
  std::array<GuideCard*, 3> cards_{};
  GuideLabel* recordHeading_;
  std::array<GuideLabel*, 3> chips_{};
  GuideLabel* optionsHint_;
};

}  // namespace orvane
