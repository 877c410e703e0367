/*
 * Runs the sign-in screen as three steps in one column, phone, code and signed in, with one
 * visible at a time. The visible step follows the session state published by the account model;
 * the form never picks it itself. An action sets its running flag, calls refresh and detaches a
 * coroutine; finishStep awaits the session call, lets a callback clear the flag and record a
 * failure in `error_`, then refreshes again. refresh rebuilds the state-dependent labels, handlers
 * and visibility from the members, so members change first and refresh follows. Coroutines can
 * outlast the form, hence the QPointer checks after they resume.
 */
#include "ui/features/login/login_form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/src/api/api_exception.h"
#include "core/src/auth/resend_cooldown.h"
#include "core/src/auth/session_error_message.h"
#include "core/src/ports/system_info.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/login/agreement_line.h"
#include "ui/features/login/google_sign_in_button.h"
#include "ui/features/login/otp_boxes.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/texts/auth_error_text.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/editable_text_field.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/sunk_field.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/text_block_view.h"
#include "ui/kit/widgets/text_line.h"

namespace orvane {

namespace {

constexpr int kSideMargin = 32;
constexpr int kCloseInset = 14;
// A code counts as complete at exactly this length: codeChanged submits it then, and refresh gives
// the verify button its handler.
constexpr int kOtpLength = 6;

const Logger& log() {
  static const Logger logger(QStringLiteral("orvane.ui.login"));
  return logger;
}

TextBlockView* line(const Theme& theme, OrvaneTextRole role, ColorRole color, QWidget* parent) {
  auto* view = new TextBlockView(theme, QString(), role, color, parent);
  setLine(view, QString(), role, std::move(color));
  return view;
}

// The column of a step's widgets.
QVBoxLayout* stepColumn(QWidget* step, const QString& name, int spacing) {
  step->setObjectName(name);
  auto* column = new QVBoxLayout(step);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// A line with room above it, shown and hidden with it.
QWidget* padded(QWidget* line, int top, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, top, 0, 0);
  layout->addWidget(line);
  return box;
}

// A step's error line, at its foot, hidden while there is no error.
TextBlockView* errorLine(const Theme& theme, const QString& name, QVBoxLayout* column,
                         QWidget* step) {
  TextBlockView* error = line(theme, OrvaneTextRole::caption, dangerRole(), step);
  error->setObjectName(name);
  column->addWidget(padded(error, 10, step));
  return error;
}

// Works only for a line wrapped by padded(): the parent is then the box that holds the top margin,
// and hiding it removes the gap as well. For an unwrapped line the parent would be the whole step.
void setShown(QWidget* line, bool shown) {
  line->setVisible(shown);
  line->parentWidget()->setVisible(shown);
}

void showError(TextBlockView* line, const std::optional<QString>& error) {
  setLine(line, error.value_or(QString()), OrvaneTextRole::caption, dangerRole());
  setShown(line, error.has_value());
}

// How a step of the account session ended: its failure, or none. (A task cannot carry an
// exception_ptr as its value, since it keeps its own failure in one.)
struct StepOutcome {
  std::exception_ptr failure;
};

// Awaits a step of the account session and gives its failure instead of throwing it.
QCoro::Task<StepOutcome> failureOf(QCoro::Task<void> step) {
  // Turning a throw into a value lets finishStep run the same clean-up after success and failure.
  // The task is taken by value, so it lives in this coroutine's frame until it has finished.
  try {
    co_await step;
  } catch (...) {
    co_return StepOutcome{std::current_exception()};
  }
  co_return StepOutcome{};
}

// `failure` must not be null, since rethrowing a null exception_ptr is undefined; callers test it
// first. An exception other than ApiException counts as not cancelled.
bool isCancelledFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    return error.cancelled();
  } catch (...) {
    return false;
  }
}

}  // namespace

// Signed in and pending challenge are the two states with a step of their own; whatever else the
// session reports falls back to the phone step.
LoginStep loginStepFor(const SessionState& state) {
  if (std::holds_alternative<AuthStateSignedIn>(state.auth))
    return LoginStep::signedIn;
  if (std::holds_alternative<AuthStatePendingChallenge>(state.auth))
    return LoginStep::code;
  return LoginStep::phone;
}

LoginForm::LoginForm(const Theme& theme, AppContext& context, std::function<void()> close,
                     QWidget* parent)
    : ThemedWidget(theme, parent), context_(context), close_(std::move(close)) {
  setObjectName(QStringLiteral("login-form"));
  setMinimumWidth(336);
  // Read once here because stateChanged reports only later changes. A form opened while a
  // challenge is pending therefore starts at the code step.
  state_ = context_.account().state();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSideMargin, 48, kSideMargin, 20);
  column->setSpacing(0);
  column->addStretch(1);
  // The steps share one column between two equal stretches. refresh hides all but one, so the
  // visible step sits centred above the agreement line, whatever its height.
  column->addWidget(phoneStep_ = buildPhoneStep());
  column->addWidget(codeStep_ = buildCodeStep());
  column->addWidget(signedInStep_ = buildSignedInStep());
  column->addStretch(1);
  agreement_ = new AgreementLine(
      theme, [this](QString url) { detach(context_.openUrl(std::move(url)), log(), "open"); },
      this);
  column->addWidget(agreement_);

  closeButton_ = new OrvaneIconButton(
      theme, QStringLiteral("xmark"), [this] { close_(); }, QString(), false, this);
  closeButton_->setObjectName(QStringLiteral("login-close"));

  connect(&context_.account(), &AccountModel::stateChanged, this,
          [this](const SessionState& state) {
            state_ = state;
            refresh();
          });
  connect(&context_.account(), &AccountModel::providersChanged, this, &LoginForm::refresh);
  // Both calls are needed: retranslate sets the fixed texts, while labels such as the send
  // button's depend on state and are written by refresh.
  connect(&context_.uiLanguage(), &UiLanguageModel::changed, this, [this] {
    retranslate();
    refresh();
  });
  // These come last because they touch widgets from every step, the agreement line and the close
  // button, which must all exist by now.
  retranslate();
  refresh();
}

LoginForm::~LoginForm() {
  // The timer callbacks capture `this`, so they must not fire once the form is gone.
  inviteTimer_.cancel();
  resendTicker_.cancel();
  // A running Google sign-in is cancelled on the session it was started with. Other steps may run
  // on; finishStep then finds the form gone and leaves it alone.
  if (googleRunning_ && googleSession_ != nullptr)
    googleSession_->cancelLogin();
}

QWidget* LoginForm::buildPhoneStep() {
  const Theme& t = theme();
  auto* step = new QWidget(this);
  QVBoxLayout* column = stepColumn(step, QStringLiteral("login-phone-step"), 0);
  phoneTitle_ = line(t, OrvaneTextRole::sheetTitle, inkRole(), step);
  phoneHint_ = line(t, OrvaneTextRole::caption, mutedRole(), step);
  column->addWidget(phoneTitle_);
  column->addSpacing(6);
  column->addWidget(phoneHint_);
  column->addSpacing(20);

  phoneBox_ = new SunkField(t, QString(), QStringLiteral("+86"), step);
  phoneField_ = phoneBox_->field();
  phoneField_->setObjectName(QStringLiteral("login-phone"));
  phoneField_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  connect(phoneField_, &QLineEdit::textChanged, this, &LoginForm::refresh);
  connect(phoneField_, &QLineEdit::returnPressed, this, &LoginForm::sendCode);
  column->addWidget(phoneBox_);
  column->addSpacing(10);

  inviteBox_ = new SunkField(t, QString(), QString(), step);
  inviteField_ = inviteBox_->field();
  inviteField_->setObjectName(QStringLiteral("login-invite"));
  connect(inviteField_, &QLineEdit::textChanged, this, &LoginForm::inviteEdited);
  column->addWidget(inviteBox_);
  // This gap and the hint line's box take turns: refresh shows the gap when there is no invite
  // hint and the box when there is one.
  inviteGap_ = new QWidget(step);
  inviteGap_->setFixedHeight(8);
  column->addWidget(inviteGap_);
  inviteLine_ = line(t, OrvaneTextRole::caption, mutedRole(), step);
  inviteLine_->setObjectName(QStringLiteral("login-invite-hint"));
  column->addWidget(padded(inviteLine_, 4, step));
  column->addSpacing(14);

  // The button starts without a handler; refresh supplies one once a phone number is entered and
  // nothing blocks sending.
  sendButton_ = new OrvanePrimaryButton(t, QString(), {}, true, step);
  sendButton_->setObjectName(QStringLiteral("login-send"));
  column->addWidget(sendButton_);

  googleRow_ = new QWidget(step);
  auto* googleColumn = new QVBoxLayout(googleRow_);
  googleColumn->setContentsMargins(0, 12, 0, 0);
  googleColumn->setSpacing(0);
  googleButton_ = new GoogleSignInButton(t, QString(), {}, googleRow_);
  googleColumn->addWidget(googleButton_);
  googleWaiting_ = new QWidget(googleRow_);
  googleWaiting_->setObjectName(QStringLiteral("login-google-waiting"));
  // The waiting row is as tall as the button it replaces, so the form does not jump when Google
  // sign-in starts or ends.
  googleWaiting_->setFixedHeight(GoogleSignInButton::kHeight);
  auto* waitingRow = new QHBoxLayout(googleWaiting_);
  waitingRow->setContentsMargins(0, 0, 0, 0);
  googleWaitingText_ = line(t, OrvaneTextRole::caption, mutedRole(), googleWaiting_);
  waitingRow->addWidget(googleWaitingText_, 1, Qt::AlignVCenter);
  googleCancel_ = new OrvaneGhostButton(
      t, QString(), [this] { context_.accountSession().cancelLogin(); }, {}, googleWaiting_);
  waitingRow->addWidget(googleCancel_, 0, Qt::AlignVCenter);
  googleColumn->addWidget(googleWaiting_);
  column->addWidget(googleRow_);

  phoneError_ = errorLine(t, QStringLiteral("login-phone-error"), column, step);
  return step;
}

QWidget* LoginForm::buildCodeStep() {
  const Theme& t = theme();
  auto* step = new QWidget(this);
  QVBoxLayout* column = stepColumn(step, QStringLiteral("login-code-step"), 0);
  codeTitle_ = line(t, OrvaneTextRole::sheetTitle, inkRole(), step);
  column->addWidget(codeTitle_);
  column->addSpacing(6);
  auto* sentRow = new QHBoxLayout();
  sentRow->setSpacing(8);
  sentTo_ = line(t, OrvaneTextRole::caption, mutedRole(), step);
  // Maximum stops the text from growing beyond its size hint, so the link that changes the number
  // stays right beside it and the stretch takes the spare width.
  sentTo_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  sentRow->addWidget(sentTo_, 0, Qt::AlignVCenter);
  OrvaneGhostButton::Options link;
  link.accentLabel = true;
  link.fontSize = 12;
  changeNumber_ = new OrvaneGhostButton(
      t, QString(), [this] { changeNumber(); }, link, step);
  changeNumber_->setObjectName(QStringLiteral("login-change-number"));
  changeNumber_->setTapCursor(Qt::PointingHandCursor);
  sentRow->addWidget(changeNumber_, 0, Qt::AlignVCenter);
  sentRow->addStretch(1);
  column->addLayout(sentRow);
  column->addSpacing(20);

  codeField_ = new EditableTextField(t, QString());
  codeField_->setObjectName(QStringLiteral("login-code"));
  connect(codeField_, &QLineEdit::textChanged, this, &LoginForm::codeChanged);
  boxes_ = new OtpBoxes(t, codeField_, step);
  column->addWidget(boxes_);
  column->addSpacing(20);

  verifyButton_ = new OrvanePrimaryButton(t, QString(), {}, true, step);
  verifyButton_->setObjectName(QStringLiteral("login-verify"));
  column->addWidget(verifyButton_);
  column->addSpacing(10);
  OrvaneGhostButton::Options ghost;
  ghost.fontSize = 13;
  ghost.fontWeight = 400;
  // The resend button and the countdown caption below share one place in the step: refresh shows
  // the caption while seconds remain and the button afterwards.
  resendButton_ = new OrvaneGhostButton(t, QString(), {}, ghost, step);
  resendButton_->setObjectName(QStringLiteral("login-resend"));
  column->addWidget(resendButton_, 0, Qt::AlignHCenter);
  resendCaption_ = line(t, OrvaneTextRole::caption, mutedRole(), step);
  resendCaption_->setObjectName(QStringLiteral("login-resend-caption"));
  resendCaption_->setAlignment(Qt::AlignHCenter);
  column->addWidget(resendCaption_);
  codeError_ = errorLine(t, QStringLiteral("login-code-error"), column, step);
  return step;
}

QWidget* LoginForm::buildSignedInStep() {
  const Theme& t = theme();
  auto* step = new QWidget(this);
  QVBoxLayout* column = stepColumn(step, QStringLiteral("login-signed-in-step"), 10);
  signedInMark_ = new SymbolIcon(
      t, QStringLiteral("checkmark.circle.fill"), 30,
      [](const OrvaneColors& c) { return c.success; }, SymbolWeight::regular, step);
  column->addWidget(signedInMark_, 0, Qt::AlignHCenter);
  signedInTitle_ = line(t, OrvaneTextRole::subhead, inkRole(), step);
  signedInTitle_->setAlignment(Qt::AlignHCenter);
  column->addWidget(signedInTitle_);
  identity_ = line(t, OrvaneTextRole::caption, mutedRole(), step);
  identity_->setAlignment(Qt::AlignHCenter);
  column->addWidget(identity_);
  return step;
}

// Sets the texts that depend on the language alone. Labels that also depend on state are left to
// refresh, so a call to this is followed by one to refresh.
void LoginForm::retranslate() {
  const AppL10n l10n = context_.l10n();
  setLine(phoneTitle_, l10n.string(QStringLiteral("uiSignIn")), OrvaneTextRole::sheetTitle,
          inkRole());
  setLine(phoneHint_, l10n.string(QStringLiteral("loginAutomaticRegistrationHint")),
          OrvaneTextRole::caption, mutedRole());
  phoneField_->setHint(l10n.string(QStringLiteral("uiPhoneNumber")));
  inviteField_->setHint(l10n.string(QStringLiteral("uiInviteCodeOptional")));
  googleButton_->setLabel(l10n.string(QStringLiteral("googleSignInButton")));
  setLine(googleWaitingText_, l10n.string(QStringLiteral("googleSignInWaiting")),
          OrvaneTextRole::caption, mutedRole());
  googleCancel_->setLabel(l10n.string(QStringLiteral("uiCancel")));
  setLine(codeTitle_, l10n.string(QStringLiteral("uiEnterTheCode")), OrvaneTextRole::sheetTitle,
          inkRole());
  changeNumber_->setLabel(l10n.string(QStringLiteral("uiChange")));
  resendButton_->setLabel(l10n.string(QStringLiteral("uiResendCode")));
  setLine(signedInTitle_, l10n.string(QStringLiteral("uiSignedIn")), OrvaneTextRole::subhead,
          inkRole());
  closeButton_->setLabel(l10n.string(QStringLiteral("uiCancel")));
  closeButton_->setToolTip(l10n.string(QStringLiteral("uiCancel")));
  agreement_->setContent(l10n, l10n.localizations().canonicalLocale(),
                         context_.systemInfo().build().feedDist);
}

qint64 LoginForm::remainingSeconds() const {
  return ResendCooldown::remainingSeconds(state_.resendAllowedAt, context_.clock().now());
}

InviteHint LoginForm::inviteHint() const {
  return inviteHintFor(inviteChecking_, inviteResult_, inviteField_->text().trimmed());
}

// Keeps a periodic timer running only while the countdown lasts. Each tick calls refresh, which
// comes back here: with 2 and then 1 second left the labels count down, and at 0 the timer is
// cancelled and the send and resend controls return.
void LoginForm::syncResendTicker() {
  if (remainingSeconds() < 1) {
    resendTicker_.cancel();
    return;
  }
  // refresh also runs on every keystroke; arming again each time would restart the period and
  // could hold back the next tick.
  if (resendTicker_.isArmed())
    return;
  resendTicker_.arm(context_.scheduler().periodic(kResendTick, [this] { refresh(); }));
}

// Rebuilds what is shown from `state_`, the running flags and the field texts, and may be called
// at any time after construction. All steps are updated, hidden ones too, so a step is already
// current when the state brings it up.
void LoginForm::refresh() {
  syncResendTicker();
  const AppL10n l10n = context_.l10n();
  step_ = loginStepFor(state_);
  phoneStep_->setVisible(step_ == LoginStep::phone);
  codeStep_->setVisible(step_ == LoginStep::code);
  signedInStep_->setVisible(step_ == LoginStep::signedIn);
  const qint64 remaining = remainingSeconds();

  // Phone step.
  if (sending_)
    sendButton_->setLabel(l10n.string(QStringLiteral("uiSending")));
  else if (remaining < 1)
    sendButton_->setLabel(l10n.string(QStringLiteral("uiSendCode")));
  else
    sendButton_->setLabel(l10n.lookup(QStringLiteral("uiSendCodeInDs"),
                                      {{QStringLiteral("remainingSeconds"), remaining}}));
  // Sending needs a phone number that is not blank, no countdown, and neither a send nor a Google
  // sign-in under way. With 1 second left the button still counts down; at 0 it takes presses
  // again.
  const bool canSend =
      !googleRunning_ && !sending_ && remaining < 1 && !phoneField_->text().trimmed().isEmpty();
  sendButton_->setOnPressed(canSend ? std::function<void()>([this] { sendCode(); }) : nullptr);

  const InviteHint hint = inviteHint();
  inviteGap_->setVisible(hint == InviteHint::none);
  setShown(inviteLine_, hint != InviteHint::none);
  switch (hint) {
    case InviteHint::none:
      break;
    case InviteHint::checking:
      setLine(inviteLine_, l10n.string(QStringLiteral("uiChecking")), OrvaneTextRole::caption,
              mutedRole());
      break;
    case InviteHint::accepted:
      setLine(inviteLine_, l10n.string(QStringLiteral("uiInviteCodeAccepted")),
              OrvaneTextRole::caption, [](const OrvaneColors& c) { return c.success; });
      break;
    case InviteHint::disabled:
      setLine(inviteLine_, l10n.string(QStringLiteral("uiThisInviteCodeIsNoLongerActive")),
              OrvaneTextRole::caption, [](const OrvaneColors& c) { return c.warning; });
      break;
    case InviteHint::notFound:
      setLine(inviteLine_, l10n.string(QStringLiteral("uiWeCanTFindThatInviteCode")),
              OrvaneTextRole::caption, [](const OrvaneColors& c) { return c.warning; });
      break;
  }

  const AsyncValue<bool> google = context_.account().googleAvailable();
  // The row stays hidden until the provider lookup is ready and says yes, so a pending or failed
  // lookup shows no Google button.
  googleRow_->setVisible(google.isReady() && google.value.value_or(false));
  googleButton_->setVisible(!googleRunning_);
  googleWaiting_->setVisible(googleRunning_);
  // Sending a code and signing in with Google exclude each other: the button loses its handler
  // while a code is being sent, and canSend is false while Google runs.
  googleButton_->setOnTap(sending_ ? nullptr
                                   : std::function<void()>([this] { signInWithGoogle(); }));
  // `error_` is shared by the phone and code steps. Both lines get it, but only the one in the
  // visible step is seen.
  showError(phoneError_, error_);

  // Code step.
  const std::optional<AuthStatePendingChallenge> pending = state_.pendingChallenge();
  // The phone number of the pending challenge fills the placeholder that this text calls
  // "appName"; without a challenge it is empty.
  setLine(sentTo_,
          l10n.lookup(QStringLiteral("uiSentTo"),
                      {{QStringLiteral("appName"), pending ? pending->phone : QString()}}),
          OrvaneTextRole::caption, mutedRole());
  if (state_.signInUnsaved) {
    // The code is spent: the button stores the session the service already issued.
    verifyButton_->setLabel(l10n.string(verifying_ ? QStringLiteral("uiVerifying")
                                                   : QStringLiteral("failureTryAgain")));
    verifyButton_->setOnPressed(verifying_ ? nullptr
                                           : std::function<void()>([this] { saveSignInAgain(); }));
  } else {
    verifyButton_->setLabel(l10n.string(verifying_ ? QStringLiteral("uiVerifying")
                                                   : QStringLiteral("uiVerifyAndSignIn")));
    const bool canVerify = !verifying_ && codeField_->text().size() == kOtpLength;
    verifyButton_->setOnPressed(canVerify ? std::function<void()>([this] { verify(); }) : nullptr);
  }
  resendButton_->setVisible(remaining < 1);
  resendCaption_->setVisible(remaining >= 1);
  // Resending is blocked during a verification as well, since a successful resend clears the code
  // field.
  resendButton_->setOnPressed(
      resending_ || verifying_ ? nullptr : std::function<void()>([this] { resend(); }));
  if (remaining >= 1)
    setLine(resendCaption_,
            l10n.lookup(QStringLiteral("uiResendInDs"),
                        {{QStringLiteral("remainingSeconds"), remaining}}),
            OrvaneTextRole::caption, mutedRole());
  showError(codeError_, error_);

  // Signed-in step.
  const QString label = state_.user ? state_.user->identityLabel() : QString();
  setLine(identity_, label, OrvaneTextRole::caption, mutedRole());
  identity_->setVisible(!label.isEmpty());
}

void LoginForm::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  // The close button is in no layout, so it is placed by hand on every resize. At a width of 336
  // and a button 28 wide its left edge is 336 - 14 - 28 = 294. Raising it keeps it above the
  // column.
  const QSize side = closeButton_->sizeHint();
  closeButton_->setGeometry(width() - kCloseInset - side.width(), kCloseInset, side.width(),
                            side.height());
  closeButton_->raise();
}

// Sending the code.

void LoginForm::sendCode() {
  const QString phone = phoneField_->text().trimmed();
  if (phone.isEmpty() || sending_ || googleRunning_)
    return;
  // The old error goes and the flag goes up before refresh, so the button already reads as sending
  // when the request starts. The flag also turns away a second call until runSend has settled.
  error_.reset();
  sending_ = true;
  refresh();
  detach(runSend(phone, inviteField_->text()), log(), QStringLiteral("sending the code"));
}

QCoro::Task<void> LoginForm::runSend(QString phone, QString invite) {
  // Success only lowers the flag here. The move to the code step comes with the published state
  // that carries a pending challenge.
  return finishStep(context_.accountSession().startLogin(std::move(phone), std::move(invite)),
                    [this](const std::exception_ptr& failure) {
                      if (failure)
                        showFailure(failure);
                      sending_ = false;
                    });
}

// The invite check, 400 ms after the last edit.

void LoginForm::inviteEdited() {
  inviteTimer_.cancel();
  // Every edit takes a new number, and replies carrying an older one are dropped. Typing "AB"
  // starts 1 and "ABC" starts 2; a late reply for 1 no longer matches. Clearing the field raises
  // the number too, so a reply still on its way cannot bring a hint back.
  const quint64 generation = ++inviteGeneration_;
  const QString text = inviteField_->text().trimmed();
  inviteResult_.reset();
  if (text.isEmpty()) {
    inviteChecking_ = false;
    refresh();
    return;
  }
  // Raised before the delay rather than when the request starts, so inviteHint() counts the pause
  // after typing as part of the check.
  inviteChecking_ = true;
  inviteTimer_.arm(context_.scheduler().after(kInviteDebounce, [this, generation, text] {
    if (generation != inviteGeneration_)
      return;
    detach(runInviteCheck(generation, text), log(), QStringLiteral("checking the invite code"));
  }));
  refresh();
}

// `text` is taken by value because the coroutine goes on after the timer callback that started it
// has returned.
QCoro::Task<void> LoginForm::runInviteCheck(quint64 generation, QString text) {
  const QPointer<LoginForm> self(this);
  std::optional<InviteValidateResult> result;
  try {
    auto checking = context_.accountSession().validateInviteCode(text);
    result = co_await checking;
  } catch (const std::exception&) {
    // An unreachable check shows no hint; the code can still be sent.
    result.reset();
  }
  // The null test must come first, as the other two read members of the form. `inviteChecking_` is
  // left as it is on a stale reply, because it now belongs to a newer edit.
  if (self.isNull() || generation != inviteGeneration_ || inviteField_->text().trimmed() != text)
    co_return;
  inviteChecking_ = false;
  inviteResult_ = result;
  refresh();
}

// Google.

void LoginForm::signInWithGoogle() {
  if (googleRunning_ || sending_)
    return;
  // Kept so that the destructor can cancel this sign-in if the form closes while it runs.
  googleSession_ = &context_.accountSession();
  googleRunning_ = true;
  error_.reset();
  refresh();
  detach(runGoogle(inviteField_->text()), log(), QStringLiteral("Google sign-in"));
}

QCoro::Task<void> LoginForm::runGoogle(QString invite) {
  return finishStep(context_.accountSession().authenticateGoogle(std::move(invite)),
                    [this](const std::exception_ptr& failure) {
                      // A cancelled sign-in, as after the cancel button, is no error to show: the
                      // waiting row just gives way to the button. `failure` is tested first
                      // because isCancelledFailure may not be given null.
                      if (failure && !isCancelledFailure(failure))
                        showFailure(failure);
                      googleRunning_ = false;
                    });
}

// The one-time code.

void LoginForm::codeChanged() {
  const QString text = codeField_->text();
  // setText below re-enters this method through textChanged. That ends after one round only if
  // filterOtp returns its own output unchanged, so it must keep that property.
  const QString filtered = filterOtp(text);
  if (filtered != text) {
    // Notifies again and ends below.
    codeField_->setText(filtered);
    return;
  }
  // The sixth character submits the code without a press: at five characters only the button is
  // refreshed, at six verify starts.
  refresh();
  if (text.size() == kOtpLength)
    verify();
}

void LoginForm::verify() {
  const QString code = codeField_->text();
  // Both the button and codeChanged lead here, so the flag keeps one code from being sent twice
  // while the first request runs.
  if (code.size() != kOtpLength || verifying_)
    return;
  error_.reset();
  verifying_ = true;
  refresh();
  detach(runVerify(code), log(), QStringLiteral("verifying the code"));
}

QCoro::Task<void> LoginForm::runVerify(QString code) {
  return finishStep(context_.accountSession().verifyLogin(std::move(code)),
                    [this](const std::exception_ptr& failure) {
                      // The flag falls before the field is cleared, because clear() runs
                      // codeChanged and with it refresh. The field is then empty, so this does not
                      // submit again, and the focus returns for another try.
                      verifying_ = false;
                      if (failure) {
                        showFailure(failure);
                        codeField_->clear();
                        focusCode();
                      }
                    });
}

// Needs no code: it only repeats the storing of a sign-in that has already been granted. It shares
// `verifying_` with verify, so the two cannot overlap.
void LoginForm::saveSignInAgain() {
  if (verifying_)
    return;
  error_.reset();
  verifying_ = true;
  refresh();
  detach(runSaveAgain(), log(), QStringLiteral("saving the sign-in again"));
}

QCoro::Task<void> LoginForm::runSaveAgain() {
  return finishStep(context_.accountSession().retrySavingSignIn(),
                    [this](const std::exception_ptr& failure) {
                      verifying_ = false;
                      // Unlike runVerify, this leaves the code field alone, since the retry does
                      // not use it.
                      if (failure) {
                        showFailure(failure);
                        focusCode();
                      }
                    });
}

void LoginForm::showFailure(const std::exception_ptr& failure) {
  log().info(QStringLiteral("sign-in step failed: ") + describeFailure(failure));
  const AppL10n l10n = context_.l10n();
  // The log gets the description and the user the friendly text. When the session is still
  // unsaved, that text becomes the detail inside a longer message that says so.
  const QString text = AuthErrorText::friendly(failure, l10n);
  // The published state already says whether the session still waits to be stored.
  error_ = state_.signInUnsaved ? l10n.lookup(QStringLiteral("failureSignInNotSaved"),
                                              {{QStringLiteral("errorDetail"), text}})
                                : text;
}

void LoginForm::focusCode() {
  // Asks `state_` rather than `step_`, which is updated only in refresh: settle callbacks call
  // this before their refresh, when `step_` may still name the step before.
  if (loginStepFor(state_) == LoginStep::code)
    codeField_->setFocus(Qt::OtherFocusReason);
}

void LoginForm::resend() {
  if (resending_ || verifying_)
    return;
  error_.reset();
  resending_ = true;
  // The click took the keyboard focus; the next code is typed into the boxes.
  focusCode();
  refresh();
  detach(runResend(), log(), QStringLiteral("resending the code"));
}

QCoro::Task<void> LoginForm::runResend() {
  return finishStep(context_.accountSession().resendLoginCode(),
                    [this](const std::exception_ptr& failure) {
                      // A failed resend keeps the typed code, which may still be the one in use.
                      // Both outcomes return the focus to the boxes.
                      if (failure)
                        showFailure(failure);
                      else
                        codeField_->clear();  // a new code is on its way: the old one is void
                      resending_ = false;
                      focusCode();
                    });
}

// The common end of the session steps. `settle` gets the failure, or null on success, and must
// lower the flag its action raised, or the controls stay blocked. Both parameters are taken by
// value so that they survive the wait.
QCoro::Task<void> LoginForm::finishStep(QCoro::Task<void> step,
                                        std::function<void(const std::exception_ptr&)> settle) {
  // Taken before the wait, while the form surely exists; Qt clears it when the form is destroyed.
  // After the wait it must be checked before `settle`, whose callbacks capture a plain `this`.
  const QPointer<LoginForm> self(this);
  auto awaiting = failureOf(std::move(step));
  const std::exception_ptr failure = (co_await awaiting).failure;
  // The form may have closed while the step ran.
  if (self.isNull())
    co_return;
  settle(failure);
  // Runs after settle so that the lowered flag and the new error reach the widgets together.
  refresh();
}

// Drops the typed code and the error, then cancels the login. The phone step returns once the
// published state no longer has a pending challenge; the phone field keeps its number, ready to be
// corrected.
void LoginForm::changeNumber() {
  codeField_->clear();
  error_.reset();
  context_.accountSession().cancelLogin();
  refresh();
}

}  // namespace orvane
