#pragma once

#include "ui/features/account/login_methods_flow.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AppContext;
class EditableTextField;
class OrvaneGhostButton;
class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class SettingGroup;
class SettingRow;
class SunkField;
class TextBlockView;

// Whether a method's link button is enabled: the user may change methods, the method is
// offered, the providers query neither runs nor failed, and no flow is open or running.
bool methodActionEnabled(bool canChangeMethods, const MethodOffer& offer, bool busy,
                         BindingStep step);

// The "Sign-in methods" group of the account page: the phone and Google rows, each linked or
// with a button that links it, the retry button after a failed providers query, the form of
// the open linking step, the error line and the hint. The page builds it anew for every user.
class AccountLoginMethods : public ThemedWidget {
  Q_OBJECT

 public:
  AccountLoginMethods(const Theme& theme, AppContext& context, QWidget* parent = nullptr);
  ~AccountLoginMethods() override;

  LoginMethodsFlow& flow() const { return *flow_; }
  SettingRow* phoneRow() const { return phoneRow_; }
  SettingRow* googleRow() const { return googleRow_; }
  OrvaneSecondaryButton* phoneButton() const { return phoneButton_; }
  OrvaneSecondaryButton* googleButton() const { return googleButton_; }
  OrvaneGhostButton* retryButton() const { return retry_; }
  EditableTextField* field() const;
  OrvanePrimaryButton* primaryButton() const { return primary_; }
  OrvaneGhostButton* resendButton() const { return resend_; }
  OrvaneGhostButton* cancelButton() const { return cancel_; }
  TextBlockView* errorLine() const { return error_; }
  TextBlockView* hintLine() const { return hint_; }
  QString phoneDetail() const { return phoneDetail_; }
  QString googleDetail() const { return googleDetail_; }

 private:
  void refresh();

  AppContext& context_;
  std::unique_ptr<LoginMethodsFlow> flow_;
  SettingGroup* group_;
  SettingRow* phoneRow_;
  SettingRow* googleRow_;
  TextBlockView* phoneLinked_;
  TextBlockView* googleLinked_;
  OrvaneSecondaryButton* phoneButton_;
  OrvaneSecondaryButton* googleButton_;
  OrvaneGhostButton* retry_;
  QWidget* form_;
  TextBlockView* prompt_;
  SunkField* phoneBox_;
  SunkField* codeBox_;
  OrvanePrimaryButton* primary_;
  OrvaneGhostButton* resend_;
  OrvaneGhostButton* cancel_;
  TextBlockView* error_;
  TextBlockView* hint_;
  QString phoneDetail_;
  QString googleDetail_;
};

}  // namespace orvane
