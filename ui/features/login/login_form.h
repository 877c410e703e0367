#pragma once

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "core/src/api/invite_validate_result.h"
#include "core/src/auth/session_state.h"
#include "core/src/util/scheduler.h"
#include "ui/features/login/login_rules.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AccountSession;
class AgreementLine;
class AppContext;
class EditableTextField;
class GoogleSignInButton;
class OrvaneGhostButton;
class OrvaneIconButton;
class OrvanePrimaryButton;
class OtpBoxes;
class SunkField;
class SymbolIcon;
class TextBlockView;

// The sign-in form's three steps, chosen by the published auth state alone.
enum class LoginStep { phone, code, signedIn };
LoginStep loginStepFor(const SessionState& state);

// The right half of the sign-in sheet: the phone step (with the invite check and Google), the
// one-time code step and the signed-in step, the agreement line and the close button. Its
// widgets are built once; every state change or edit refreshes them.
class LoginForm : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr Millis kInviteDebounce{400};
  static constexpr Millis kResendTick{1000};

  // `close` asks the coordinator to stop showing the sheet.
  LoginForm(const Theme& theme, AppContext& context, std::function<void()> close,
            QWidget* parent = nullptr);
  // Cancels a running Google sign-in of its session; a pending phone challenge stays.
  ~LoginForm() override;

  LoginStep step() const { return step_; }
  QString errorText() const { return error_.value_or(QString()); }
  InviteHint inviteHint() const;
  qint64 remainingSeconds() const;

  EditableTextField* phoneField() const { return phoneField_; }
  EditableTextField* inviteField() const { return inviteField_; }
  EditableTextField* codeField() const { return codeField_; }
  OrvanePrimaryButton* sendButton() const { return sendButton_; }
  OrvanePrimaryButton* verifyButton() const { return verifyButton_; }
  GoogleSignInButton* googleButton() const { return googleButton_; }
  OrvaneGhostButton* googleCancelButton() const { return googleCancel_; }
  OrvaneGhostButton* resendButton() const { return resendButton_; }
  TextBlockView* resendCaption() const { return resendCaption_; }
  OrvaneGhostButton* changeNumberButton() const { return changeNumber_; }
  AgreementLine* agreementLine() const { return agreement_; }
  OrvaneIconButton* closeButton() const { return closeButton_; }
  QWidget* googleRow() const { return googleRow_; }
  QWidget* googleWaitingRow() const { return googleWaiting_; }
  TextBlockView* inviteLine() const { return inviteLine_; }

  void sendCode();
  void signInWithGoogle();
  void verify();
  void resend();
  void changeNumber();
  // Stores the session of an accepted code once more after the keychain failed.
  void saveSignInAgain();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  void retranslate();
  void syncResendTicker();
  void inviteEdited();
  void codeChanged();
  QCoro::Task<void> runSend(QString phone, QString invite);
  QCoro::Task<void> runInviteCheck(quint64 generation, QString text);
  QCoro::Task<void> runGoogle(QString invite);
  QCoro::Task<void> runVerify(QString code);
  QCoro::Task<void> runResend();
  QCoro::Task<void> runSaveAgain();
  // Awaits a step of the account session and, unless the form is gone by then, settles it and
  // shows the result.
  QCoro::Task<void> finishStep(QCoro::Task<void> step,
                               std::function<void(const std::exception_ptr&)> settle);
  // Logs the failure and shows its sentence under the step.
  void showFailure(const std::exception_ptr& failure);
  // Keeps the keyboard in the code boxes while the code step is shown.
  void focusCode();
  QWidget* buildPhoneStep();
  QWidget* buildCodeStep();
  QWidget* buildSignedInStep();

  AppContext& context_;
  std::function<void()> close_;
  SessionState state_;
  LoginStep step_ = LoginStep::phone;

  TaskSlot inviteTimer_;
  TaskSlot resendTicker_;
  quint64 inviteGeneration_ = 0;
  AccountSession* googleSession_ = nullptr;
  bool googleRunning_ = false;
  bool sending_ = false;
  bool verifying_ = false;
  bool resending_ = false;
  bool inviteChecking_ = false;
  std::optional<InviteValidateResult> inviteResult_;
  std::optional<QString> error_;

  QWidget* phoneStep_ = nullptr;
  QWidget* codeStep_ = nullptr;
  QWidget* signedInStep_ = nullptr;
  TextBlockView* phoneTitle_ = nullptr;
  TextBlockView* phoneHint_ = nullptr;
  SunkField* phoneBox_ = nullptr;
  SunkField* inviteBox_ = nullptr;
  EditableTextField* phoneField_ = nullptr;
  EditableTextField* inviteField_ = nullptr;
  EditableTextField* codeField_ = nullptr;
  TextBlockView* inviteLine_ = nullptr;
  QWidget* inviteGap_ = nullptr;
  OrvanePrimaryButton* sendButton_ = nullptr;
  QWidget* googleRow_ = nullptr;
  GoogleSignInButton* googleButton_ = nullptr;
  QWidget* googleWaiting_ = nullptr;
  TextBlockView* googleWaitingText_ = nullptr;
  OrvaneGhostButton* googleCancel_ = nullptr;
  TextBlockView* phoneError_ = nullptr;
  TextBlockView* codeTitle_ = nullptr;
  TextBlockView* sentTo_ = nullptr;
  OrvaneGhostButton* changeNumber_ = nullptr;
  OtpBoxes* boxes_ = nullptr;
  OrvanePrimaryButton* verifyButton_ = nullptr;
  OrvaneGhostButton* resendButton_ = nullptr;
  TextBlockView* resendCaption_ = nullptr;
  TextBlockView* codeError_ = nullptr;
  SymbolIcon* signedInMark_ = nullptr;
  TextBlockView* signedInTitle_ = nullptr;
  TextBlockView* identity_ = nullptr;
  AgreementLine* agreement_ = nullptr;
  OrvaneIconButton* closeButton_ = nullptr;
};

}  // namespace orvane
