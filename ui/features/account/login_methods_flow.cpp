/*
 * Runs the linking of sign-in methods as coroutines on the account session. A public action passes
 * its guards and goes through begin to run, which awaits one of the *Steps methods and turns a
 * failure into error_. Each action carries the generation it started with; cancel and the
 * destructor raise generation_, and after an await the steps call check or isCurrent before
 * touching the flow again. The views follow step_, busy_, error_ and success_ through changed().
 */
#include "ui/features/account/login_methods_flow.h"

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/auth/resend_cooldown.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/account/login_methods_rules.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/account_session.h"
#include "ui/kit/texts/auth_error_text.h"

namespace orvane {

namespace {

Logger methodsLog() {
  return Logger(QStringLiteral("orvane.account.methods"));
}

const QString kReauthRequired = QStringLiteral("reauthentication_required");
constexpr int kConflictStatus = 409;

bool asksForReauthentication(const ApiException& error) {
  return error.code() == kReauthRequired;
}

}  // namespace

LoginMethodsFlow::LoginMethodsFlow(AccountModel& account, Clock& clock, Scheduler& scheduler,
                                   QObject* parent)
    : QObject(parent),
      account_(account),
      session_(account.session()),
      clock_(clock),
      scheduler_(scheduler) {
  const auto remember = [this] {
    // Only a ready answer replaces the remembered one, so offer() can still use it while the query
    // reloads or after it fails. changed() is emitted in either case, because loading and failed
    // are part of the offer too.
    if (account_.providers().isReady())
      lastKnownProviders_ = account_.providers().value;
    emit changed();
  };
  connect(&account_, &AccountModel::providersChanged, this, remember);
  // An answer that was ready before this object connected sends no signal, so it is picked up
  // here.
  remember();
}

MethodOffer LoginMethodsFlow::offer(LoginMethod method) const {
  return methodOffer(method, account_.providers(), lastKnownProviders_);
}

LoginMethodsFlow::~LoginMethodsFlow() {
  // Raised before the session calls: alive_ still exists at this point, so an action resumed from
  // inside them can only recognise by the generation that it is stale.
  ++generation_;
  if (step_ != BindingStep::idle) {
    session_.cancelPhoneBinding();
    session_.cancelLogin();
  }
  cooldown_.cancel();
}

qint64 LoginMethodsFlow::remainingSeconds() const {
  return ResendCooldown::remainingSeconds(resendAllowedAt_, clock_.now());
}

bool LoginMethodsFlow::available() const {
  return session_.hasSessionManager() && account_.state().isSignedIn();
}

void LoginMethodsFlow::setPhone(const QString& text) {
  if (text == phone_)
    return;
  phone_ = text;
  emit changed();
}

void LoginMethodsFlow::setCode(const QString& text) {
  if (text == code_)
    return;
  code_ = text;
  emit changed();
}

void LoginMethodsFlow::setStep(BindingStep step) {
  step_ = step;
  emit changed();
}

void LoginMethodsFlow::startPhone() {
  if (busy_)
    return;
  // phone_ is kept, so a number typed earlier is still there when the step opens again.
  step_ = BindingStep::phone;
  error_.reset();
  success_ = false;
  code_.clear();
  emit changed();
}

void LoginMethodsFlow::sendPhone() {
  // A resend waits for the cooldown; the first send of a number does not.
  if (phone_.trimmed().isEmpty() || (step_ == BindingStep::phoneCode && remainingSeconds() > 0))
    return;
  begin(&LoginMethodsFlow::sendPhoneSteps);
}

void LoginMethodsFlow::verifyPhone() {
  if (isConfirmableCode(code_))
    begin(&LoginMethodsFlow::verifyPhoneSteps);
}

void LoginMethodsFlow::linkGoogle() {
  begin(&LoginMethodsFlow::linkGoogleSteps);
}

void LoginMethodsFlow::resendCurrent() {
  if (remainingSeconds() <= 0)
    begin(&LoginMethodsFlow::resendCurrentSteps);
}

void LoginMethodsFlow::verifyCurrent() {
  if (isConfirmableCode(code_))
    begin(&LoginMethodsFlow::verifyCurrentSteps);
}

void LoginMethodsFlow::cancel() {
  // Comes first, so that an action woken by the session calls below already counts as abandoned.
  ++generation_;
  session_.cancelPhoneBinding();
  session_.cancelLogin();
  cooldown_.cancel();
  step_ = BindingStep::idle;
  // The abandoned run() returns without clearing busy_, so it has to be released here or no
  // further action could start.
  busy_ = false;
  error_.reset();
  success_ = false;
  code_.clear();
  emit changed();
}

void LoginMethodsFlow::begin(Steps steps) {
  if (busy_)
    return;
  // The new number makes leftovers of earlier actions stale, and the steps receive it as their
  // identity.
  const quint64 generation = ++generation_;
  busy_ = true;
  error_.reset();
  success_ = false;
  emit changed();
  detach(run(steps, generation), methodsLog(), QStringLiteral("sign-in method action failed"));
}

bool LoginMethodsFlow::isCurrent(const std::weak_ptr<const bool>& alive, quint64 generation) const {
  // The order matters: generation_ is a member and may be read only while the flow exists, which
  // alive tells.
  return !alive.expired() && generation == generation_;
}

void LoginMethodsFlow::check(const std::weak_ptr<const bool>& alive, quint64 generation) const {
  // The second argument marks the exception as cancelled, which run() uses to end the action
  // without an error text.
  if (!isCurrent(alive, generation))
    throw ApiException::transport(QStringLiteral("Binding cancelled"), true);
}

QCoro::Task<void> LoginMethodsFlow::run(Steps steps, quint64 generation) {
  // Copied into the coroutine before the first await, since alive_ itself goes away with the flow.
  const std::weak_ptr<const bool> alive = alive_;
  std::optional<LocalizedMessage> failure;
  try {
    auto running = (this->*steps)(generation);
    co_await running;
  } catch (const ApiException& error) {
    // A cancelled failure leaves no message. Status 409 gets the conflict text whichever action
    // met it; other errors go through AuthErrorText.
    if (!error.cancelled())
      failure = error.statusCode() == kConflictStatus
                    ? LocalizedMessage::keyed(QStringLiteral("accountBindingConflict"))
                    : AuthErrorText::message(error);
  } catch (const std::exception& error) {
    failure = AuthErrorText::message(error);
  }
  // A stale action must not write here: busy_ and error_ may already belong to a newer one.
  if (!isCurrent(alive, generation))
    co_return;
  if (failure)
    error_ = std::move(failure);
  busy_ = false;
  emit changed();
}

QCoro::Task<void> LoginMethodsFlow::reauthenticateInBrowser(quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  check(alive, generation);
  // Google is the way to prove identity here, so without it the action fails before the step
  // changes to browser.
  if (!offer(LoginMethod::google).offered)
    throw ApiLocalizedException(QStringLiteral("accountBindingReauthUnavailable"));
  setStep(BindingStep::browser);
  auto signingIn = session_.authenticateGoogle(QString(), QStringLiteral("reauthenticate"));
  co_await signingIn;
  check(alive, generation);
}

// Asks for a code and, if the service demands a fresh sign-in, signs in through the browser and
// asks once more. A second refusal is not retried but reported by run().
QCoro::Task<void> LoginMethodsFlow::sendPhoneSteps(quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  // A copy, so the retry after the browser uses the same number even if the field is edited
  // meanwhile.
  const QString phone = phone_.trimmed();
  LoginChallengeIssued challenge;
  std::optional<ApiException> refused;
  try {
    auto sending = session_.startPhoneBinding(phone);
    challenge = co_await sending;
  } catch (const ApiException& error) {
    if (!asksForReauthentication(error))
      throw;
    // C++ does not allow co_await inside a catch handler, so the refusal is only recorded here and
    // handled after the block.
    refused = error;
  }
  if (refused) {
    try {
      auto reauthenticating = reauthenticateInBrowser(generation);
      co_await reauthenticating;
      auto sending = session_.startPhoneBinding(phone);
      challenge = co_await sending;
    } catch (...) {
      // The browser step must not stay open after a failure. This also applies to a resend, which
      // then returns to the number instead of the code step.
      if (isCurrent(alive, generation))
        setStep(BindingStep::phone);
      throw;
    }
    check(alive, generation);
    setStep(BindingStep::phone);
  }
  check(alive, generation);
  // startCooldown emits nothing itself; the changed() below announces the cooldown, the new step
  // and the emptied code field.
  startCooldown(challenge);
  step_ = BindingStep::phoneCode;
  code_.clear();
  emit changed();
}

QCoro::Task<void> LoginMethodsFlow::verifyPhoneSteps(quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  const QString code = code_.trimmed();
  bool reauthenticate = false;
  try {
    auto verifying = session_.verifyPhoneBinding(code);
    co_await verifying;
  } catch (const ApiException& error) {
    if (!asksForReauthentication(error))
      throw;
    reauthenticate = true;
  }
  if (reauthenticate) {
    try {
      auto reauthenticating = reauthenticateInBrowser(generation);
      co_await reauthenticating;
      auto verifying = session_.verifyPhoneBinding(code);
      co_await verifying;
    } catch (...) {
      // Returns to the code step with code_ untouched, so the user can try again without typing it
      // anew.
      if (isCurrent(alive, generation))
        setStep(BindingStep::phoneCode);
      throw;
    }
  }
  check(alive, generation);
  done();
}

QCoro::Task<void> LoginMethodsFlow::linkGoogleSteps(quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  setStep(BindingStep::browser);
  std::optional<ApiException> refused;
  try {
    auto linking = session_.authenticateGoogle(QString(), QStringLiteral("link"));
    co_await linking;
    check(alive, generation);
    done();
  } catch (const ApiException& error) {
    // Holds any ApiException, including the cancelled one thrown by check() above. The block below
    // sorts them: a stale action throws again at check(), and one that is no request for
    // re-authentication is rethrown.
    refused = error;
  } catch (...) {
    if (isCurrent(alive, generation) && step_ == BindingStep::browser && !success_)
      setStep(BindingStep::idle);
    throw;
  }
  if (!refused)
    co_return;
  try {
    check(alive, generation);
    if (!asksForReauthentication(*refused))
      throw *refused;
    // Linking needs a fresh proof: a code sent to the account's own phone.
    auto reauthenticating = session_.startReauth();
    const LoginChallengeIssued challenge = co_await reauthenticating;
    check(alive, generation);
    startCooldown(challenge);
    step_ = BindingStep::currentPhoneCode;
    code_.clear();
    emit changed();
  } catch (...) {
    if (isCurrent(alive, generation) && step_ == BindingStep::browser && !success_)
      setStep(BindingStep::idle);
    throw;
  }
}

// The step and the code typed so far stay as they are; only the cooldown restarts.
QCoro::Task<void> LoginMethodsFlow::resendCurrentSteps(quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  auto reauthenticating = session_.startReauth();
  const LoginChallengeIssued challenge = co_await reauthenticating;
  check(alive, generation);
  startCooldown(challenge);
  emit changed();
}

QCoro::Task<void> LoginMethodsFlow::verifyCurrentSteps(quint64 generation) {
  const std::weak_ptr<const bool> alive = alive_;
  auto verifying = session_.verifyReauth(code_.trimmed());
  co_await verifying;
  check(alive, generation);
  // Reached only once the code was accepted. A wrong code throws earlier and leaves the code step
  // open, while a failed link from here on ends in idle.
  setStep(BindingStep::browser);
  try {
    auto linking = session_.authenticateGoogle(QString(), QStringLiteral("link"));
    co_await linking;
    check(alive, generation);
    done();
  } catch (...) {
    if (isCurrent(alive, generation))
      setStep(BindingStep::idle);
    throw;
  }
}

void LoginMethodsFlow::startCooldown(const LoginChallengeIssued& challenge) {
  // With resendAfterMs = 30000 at 12:00:00, resending is allowed from 12:00:30. The tick only
  // prompts views to read remainingSeconds() again, so a late tick does not shift the end.
  resendAllowedAt_ = clock_.now() + std::chrono::milliseconds(challenge.resendAfterMs);
  cooldown_.cancel();
  cooldown_.arm(scheduler_.periodic(kCooldownTick, [this] {
    // The tick that finds no time left stops the timer but still emits, so that views learn that
    // resending is possible.
    if (remainingSeconds() <= 0)
      cooldown_.cancel();
    emit changed();
  }));
}

// Runs inside an action, so busy_ is still true at this changed(); run() clears it and emits once
// more.
void LoginMethodsFlow::done() {
  cooldown_.cancel();
  step_ = BindingStep::idle;
  success_ = true;
  code_.clear();
  emit changed();
}

}  // namespace orvane
