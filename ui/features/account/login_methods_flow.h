#pragma once

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

#include "core/src/api/login_challenge_issued.h"
#include "core/src/auth/auth_providers.h"
#include "core/src/util/instant.h"
#include "core/src/util/localized_message.h"
#include "core/src/util/scheduler.h"
#include "ui/features/account/login_methods_rules.h"

namespace orvane {

class AccountModel;
class AccountSession;
class Clock;

// Where linking a sign-in method stands.
enum class BindingStep { idle, phone, phoneCode, browser, currentPhoneCode };

// The linking flows of the sign-in methods: binding a phone number by a one-time code, linking
// Google in the browser, and re-authenticating first when the service asks for it. One action
// runs at a time; cancel and disposal abandon a running one, whose late results are dropped.
// The texts of the phone and code fields live here, the widgets show them.
class LoginMethodsFlow : public QObject {
  Q_OBJECT

 public:
  static constexpr Millis kCooldownTick{1000};

  LoginMethodsFlow(AccountModel& account, Clock& clock, Scheduler& scheduler,
                   QObject* parent = nullptr);
  // Cancels an open flow on the session.
  ~LoginMethodsFlow() override;

  BindingStep step() const { return step_; }
  bool busy() const { return busy_; }
  bool succeeded() const { return success_; }
  const std::optional<LocalizedMessage>& error() const { return error_; }
  const QString& phone() const { return phone_; }
  const QString& code() const { return code_; }
  qint64 remainingSeconds() const;

  // What the providers query says about a method, the latest answer kept while a reload runs
  // or after it failed.
  MethodOffer offer(LoginMethod method) const;
  // Whether the facade lets this user change methods: a session manager and a signed-in user.
  bool available() const;

  void setPhone(const QString& text);
  void setCode(const QString& text);

  // The bind button: opens the phone step.
  void startPhone();
  // "Send code" in the phone step and resend in the code step.
  void sendPhone();
  void verifyPhone();
  // The Google row's link button.
  void linkGoogle();
  void resendCurrent();
  void verifyCurrent();
  void cancel();

 signals:
  void changed();

 private:
  // One of the *Steps below: what an action of the user carries out.
  using Steps = QCoro::Task<void> (LoginMethodsFlow::*)(quint64 generation);

  void begin(Steps steps);
  QCoro::Task<void> run(Steps steps, quint64 generation);
  QCoro::Task<void> sendPhoneSteps(quint64 generation);
  QCoro::Task<void> verifyPhoneSteps(quint64 generation);
  QCoro::Task<void> linkGoogleSteps(quint64 generation);
  QCoro::Task<void> resendCurrentSteps(quint64 generation);
  QCoro::Task<void> verifyCurrentSteps(quint64 generation);
  QCoro::Task<void> reauthenticateInBrowser(quint64 generation);
  // Throws the cancelled failure when the action is no longer the current one.
  void check(const std::weak_ptr<const bool>& alive, quint64 generation) const;
  bool isCurrent(const std::weak_ptr<const bool>& alive, quint64 generation) const;
  void startCooldown(const LoginChallengeIssued& challenge);
  void done();
  void setStep(BindingStep step);

  AccountModel& account_;
  AccountSession& session_;
  Clock& clock_;
  Scheduler& scheduler_;
  BindingStep step_ = BindingStep::idle;
  bool busy_ = false;
  bool success_ = false;
  quint64 generation_ = 0;
  std::optional<LocalizedMessage> error_;
  std::optional<Instant> resendAllowedAt_;
  std::optional<AuthProviders> lastKnownProviders_;
  TaskSlot cooldown_;
  QString phone_;
  QString code_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
