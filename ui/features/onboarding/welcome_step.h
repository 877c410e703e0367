#pragma once

#include <functional>

#include "ui/features/onboarding/guide_parts.h"

class QLabel;

namespace orvane {

class GuideButton;
class SymbolIcon;

// The account gate of the welcome step: signed in, a check with Switch account; signed out, a
// lock with Sign in.
class SignInGateCard : public GuideCardBox {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 452;

  SignInGateCard(const Theme& theme, std::function<void()> onSignIn,
                 std::function<void()> onSwitchAccount, QWidget* parent = nullptr);

  void apply(bool signedIn, const AppL10n& l10n);
  GuideButton* button() const { return button_; }
  GuideLabel* text() const { return text_; }
  SymbolIcon* icon() const { return icon_; }

 private:
  std::function<void()> onSignIn_;
  std::function<void()> onSwitchAccount_;
  SymbolIcon* icon_;
  GuideLabel* text_;
  GuideButton* button_ = nullptr;
  std::optional<bool> signedIn_;
};

// The first step: the emblem, the promise, how to start a dictation, and the account gate.
class WelcomeStep : public GuideStepView {
  Q_OBJECT

 public:
  WelcomeStep(const Theme& theme, std::function<void()> onSignIn,
              std::function<void()> onSwitchAccount, QWidget* parent = nullptr);

  void refresh(const GuideInputs& inputs) override;
  SignInGateCard* gate() const { return gate_; }
  GuideLabel* subtitle() const { return subtitle_; }

 private:
  GuideLabel* title_;
  GuideLabel* subtitle_;
  SignInGateCard* gate_;
};

}  // namespace orvane
