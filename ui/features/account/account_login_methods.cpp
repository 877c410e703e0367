/*
 * Shows the state of the account and of the linking flow as one group of widgets. The constructor
 * builds every widget once, mostly without texts or handlers, and refresh() then fills in all of
 * them from the current state. Typed text and button presses go to the flow, and changes of the
 * flow, the account or the interface language lead back to refresh(). The widgets therefore hold
 * no state of their own that decides what comes next: the flow's step does.
 */
#include "ui/features/account/account_login_methods.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/features/account/account_texts.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/widgets/editable_text_field.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/sunk_field.h"
#include "ui/kit/widgets/text_block_view.h"
#include "ui/kit/widgets/text_line.h"
#include "ui/kit/widgets/wrap_layout.h"

namespace orvane {

namespace {

// The form's fields, and the column under the rows (aligned with them, past the group label).
constexpr int kFieldMaxWidth = 360;
constexpr int kRowsIndent = 120 + 32;
constexpr int kButtonGap = 10;

}  // namespace

bool methodActionEnabled(bool canChangeMethods, const MethodOffer& offer, bool busy,
                         BindingStep step) {
  // The step must be idle for either method, so an open phone form also turns off the Google
  // button, and the other way round.
  return canChangeMethods && offer.offered && !offer.failed && !offer.loading && !busy &&
         step == BindingStep::idle;
}

AccountLoginMethods::AccountLoginMethods(const Theme& theme, AppContext& context, QWidget* parent)
    : ThemedWidget(theme, parent),
      context_(context),
      flow_(std::make_unique<LoginMethodsFlow>(context.account(), context.clock(),
                                               context.scheduler())) {
  setObjectName(QStringLiteral("account-login-methods"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Builds the right-hand side of one row and hands both widgets back through the reference
  // parameters, which are members here. Both always exist; refresh() shows the linked text or the
  // button, never the two together.
  const auto methodAction = [&theme](TextBlockView*& linked, OrvaneSecondaryButton*& button) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    linked = new TextBlockView(theme);
    button = new OrvaneSecondaryButton(theme, QString(), nullptr);
    row->addWidget(linked);
    row->addWidget(button);
    return box;
  };
  QWidget* phoneAction = methodAction(phoneLinked_, phoneButton_);
  QWidget* googleAction = methodAction(googleLinked_, googleButton_);
  phoneRow_ = new SettingRow(theme, QString(), phoneAction);
  googleRow_ = new SettingRow(theme, QString(), googleAction);
  group_ = new SettingGroup(theme, QString(), {phoneRow_, googleRow_});
  column->addWidget(group_);

  auto* under = new QWidget;
  auto* lines = new QVBoxLayout(under);
  lines->setContentsMargins(kRowsIndent, 4, 0, 0);
  lines->setSpacing(10);
  retry_ = new OrvaneGhostButton(
      theme, QString(), [this] { context_.account().reloadProviders(); },
      OrvaneGhostButton::Options{});
  lines->addWidget(retry_, 0, Qt::AlignLeft);

  form_ = new QWidget;
  auto* formColumn = new QVBoxLayout(form_);
  formColumn->setContentsMargins(0, 0, 0, 0);
  formColumn->setSpacing(10);
  prompt_ = new TextBlockView(theme);
  formColumn->addWidget(prompt_);
  phoneBox_ = new SunkField(theme, QString());
  codeBox_ = new SunkField(theme, QString());
  for (SunkField* box : {phoneBox_, codeBox_}) {
    box->setMaximumWidth(kFieldMaxWidth);
    formColumn->addWidget(box);
  }
  // textEdited fires for the user's typing but not for setText(), so the text that refresh()
  // writes into a field is not sent back to the flow as input.
  connect(phoneBox_->field(), &QLineEdit::textEdited, flow_.get(), &LoginMethodsFlow::setPhone);
  connect(codeBox_->field(), &QLineEdit::textEdited, flow_.get(), &LoginMethodsFlow::setCode);
  auto* buttons = new QWidget;
  auto* wrap = new WrapLayout(kButtonGap, kButtonGap, false, buttons);
  // The primary and resend buttons start without handlers because their action depends on the
  // step; refresh() installs it. Cancel does the same in every step, so its handler is fixed here.
  primary_ = new OrvanePrimaryButton(theme, QString(), nullptr);
  resend_ = new OrvaneGhostButton(theme, QString(), nullptr, OrvaneGhostButton::Options{});
  cancel_ = new OrvaneGhostButton(
      theme, QString(), [this] { flow_->cancel(); }, OrvaneGhostButton::Options{});
  wrap->addWidget(primary_);
  wrap->addWidget(resend_);
  wrap->addWidget(cancel_);
  formColumn->addWidget(buttons);
  lines->addWidget(form_);
  // The error and hint lines sit beside the form, not inside it, so they can still be read when
  // the flow is idle and the form is hidden.
  error_ = new TextBlockView(theme);
  hint_ = new TextBlockView(theme);
  lines->addWidget(error_);
  lines->addWidget(hint_);
  column->addWidget(under);

  connect(flow_.get(), &LoginMethodsFlow::changed, this, [this] { refresh(); });
  connect(&context.account(), &AccountModel::stateChanged, this, [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  // Must come last: it touches every widget created above.
  refresh();
}

AccountLoginMethods::~AccountLoginMethods() = default;

EditableTextField* AccountLoginMethods::field() const {
  // Any step other than the phone step gives the code field, even when that field is hidden.
  return flow_->step() == BindingStep::phone ? phoneBox_->field() : codeBox_->field();
}

// Recomputes everything from scratch on each call, so no caller has to say what changed. A new
// widget or text needs its line here, or it will miss language changes.
void AccountLoginMethods::refresh() {
  const AppL10n l10n = context_.l10n();
  const SessionState& state = context_.account().state();
  const LoginMethodsFlow& flow = *flow_;
  // With no signed-in user the phone is empty, so both methods count as unlinked and canChange
  // below is false.
  const QString phone = state.user ? state.user->phone : QString();
  const bool phoneLinked = !phone.isEmpty();
  const bool googleLinked = state.user && state.user->googleLinked;
  const bool canChange =
      state.user && state.user->state == QStringLiteral("active") && flow.available();
  const MethodOffer phoneOffer = flow.offer(LoginMethod::phone);
  const MethodOffer googleOffer = flow.offer(LoginMethod::google);

  group_->setLabel(l10n.string(QStringLiteral("accountGroupLoginMethods")));
  phoneRow_->setTitle(l10n.string(QStringLiteral("accountPhoneMethod")));
  googleRow_->setTitle(l10n.string(QStringLiteral("accountGoogleMethod")));
  // A linked row shows the masked number; an unlinked one shows a text chosen by the state of the
  // method's offer.
  phoneDetail_ = phoneLinked ? maskedPhone(phone) : l10n.string(unlinkedDetailKey(phoneOffer));
  // googleLinked is true only when there is a user, so the dereference is guarded. A linked
  // account without an email gets an empty detail.
  googleDetail_ = googleLinked ? state.user->email.value_or(QString())
                               : l10n.string(unlinkedDetailKey(googleOffer));
  phoneRow_->setDetail(phoneDetail_);
  googleRow_->setDetail(googleDetail_);

  const QString linked = l10n.string(QStringLiteral("accountMethodLinked"));
  setLine(phoneLinked_, linked, OrvaneTextRole::rowDetail, successRole());
  setLine(googleLinked_, linked, OrvaneTextRole::rowDetail, successRole());
  phoneLinked_->setVisible(phoneLinked);
  googleLinked_->setVisible(googleLinked);
  phoneButton_->setVisible(!phoneLinked);
  googleButton_->setVisible(!googleLinked);
  phoneButton_->setLabel(l10n.string(QStringLiteral("accountBindPhone")));
  googleButton_->setLabel(l10n.string(QStringLiteral("googleLinkButton")));
  // The handlers outlive this call, so they capture the flow's pointer and not the local
  // reference's surroundings. flow_ is set once in the constructor and not replaced while the
  // widget lives.
  LoginMethodsFlow* flowPtr = flow_.get();
  // A null handler is what turns the button off. It is installed anew on each refresh, so the
  // button follows the flow's busy state and step.
  phoneButton_->setOnPressed(methodActionEnabled(canChange, phoneOffer, flow.busy(), flow.step())
                                 ? std::function<void()>([flowPtr] { flowPtr->startPhone(); })
                                 : nullptr);
  googleButton_->setOnPressed(methodActionEnabled(canChange, googleOffer, flow.busy(), flow.step())
                                  ? std::function<void()>([flowPtr] { flowPtr->linkGoogle(); })
                                  : nullptr);

  retry_->setLabel(l10n.string(QStringLiteral("accountMethodsRetry")));
  retry_->setVisible(context_.account().providers().isFailed());

  const BindingStep step = flow.step();
  form_->setVisible(step != BindingStep::idle);
  QString promptKey;
  // Idle leaves the key empty, and the line below then sets an empty text instead of looking up an
  // empty key.
  switch (step) {
    case BindingStep::idle:
      break;
    case BindingStep::phone:
      promptKey = QStringLiteral("accountBindingPhonePrompt");
      break;
    case BindingStep::phoneCode:
      promptKey = QStringLiteral("accountBindingCodePrompt");
      break;
    case BindingStep::browser:
      promptKey = QStringLiteral("googleSignInWaiting");
      break;
    case BindingStep::currentPhoneCode:
      promptKey = QStringLiteral("googleLinkVerifyHint");
      break;
  }
  setLine(prompt_, promptKey.isEmpty() ? QString() : l10n.string(promptKey),
          OrvaneTextRole::rowDetail, inkRole());
  phoneBox_->setVisible(step == BindingStep::phone);
  // Both code steps share one field; the flow's step, not the field, tells which code is being
  // typed.
  codeBox_->setVisible(step == BindingStep::phoneCode || step == BindingStep::currentPhoneCode);
  phoneBox_->field()->setHint(l10n.string(QStringLiteral("accountBindingPhonePlaceholder")));
  codeBox_->field()->setHint(l10n.string(QStringLiteral("uiOneTimeCode")));
  // Written only when the texts differ, because setText() moves the cursor to the end. During
  // typing the two normally agree and the cursor stays put; when the flow holds another value,
  // such as a cleared one, the field takes it over.
  if (phoneBox_->field()->text() != flow.phone())
    phoneBox_->field()->setText(flow.phone());
  if (codeBox_->field()->text() != flow.code())
    codeBox_->field()->setText(flow.code());

  const bool codeStep = step == BindingStep::phoneCode || step == BindingStep::currentPhoneCode;
  // In the browser step neither the primary nor the resend button shows, which leaves the prompt
  // and Cancel.
  primary_->setVisible(step == BindingStep::phone || codeStep);
  if (step == BindingStep::phone) {
    primary_->setLabel(l10n.string(QStringLiteral("uiSendCode")));
    // The number is trimmed for this test only: a field holding just spaces cannot be sent.
    primary_->setOnPressed(!flow.busy() && !flow.phone().trimmed().isEmpty()
                               ? std::function<void()>([flowPtr] { flowPtr->sendPhone(); })
                               : nullptr);
  } else if (codeStep) {
    primary_->setLabel(l10n.string(QStringLiteral("accountConfirmBinding")));
    const bool current = step == BindingStep::currentPhoneCode;
    // The button works only for a code that passes isConfirmableCode(). The step is captured by
    // value as `current`, since the handler runs after this call has returned, and it picks which
    // of the two checks is asked for.
    primary_->setOnPressed(!flow.busy() && isConfirmableCode(flow.code())
                               ? std::function<void()>([flowPtr, current] {
                                   if (current)
                                     flowPtr->verifyCurrent();
                                   else
                                     flowPtr->verifyPhone();
                                 })
                               : nullptr);
  }
  const qint64 remaining = flow.remainingSeconds();
  resend_->setVisible(codeStep);
  // With 12 seconds remaining the label carries the number 12 and the button has no handler; at 0
  // it reads as a plain send button and works again unless the flow is busy.
  resend_->setLabel(remaining < 1 ? l10n.string(QStringLiteral("uiSendCode"))
                                  : l10n.lookup(QStringLiteral("uiSendCodeInDs"),
                                                {{QStringLiteral("remainingSeconds"), remaining}}));
  const bool current = step == BindingStep::currentPhoneCode;
  // In the phone code step a resend is the same call as the first send; the current phone's code
  // has a call of its own.
  resend_->setOnPressed(!flow.busy() && remaining == 0 ? std::function<void()>([flowPtr, current] {
    if (current)
      flowPtr->resendCurrent();
    else
      flowPtr->sendPhone();
  })
                                                       : nullptr);
  cancel_->setLabel(l10n.string(QStringLiteral("uiCancel")));

  // The flow keeps the error unresolved and it is turned into text here, so a visible error
  // follows a change of language.
  const LocalizedLookup lookup = l10n.lookupFunction();
  setLine(error_, flow.error() ? flow.error()->resolve(lookup) : QString(),
          OrvaneTextRole::rowDetail, dangerRole());
  error_->setVisible(flow.error().has_value());
  // The hint is never hidden: it carries the success message once the flow has succeeded and the
  // general advice otherwise.
  setLine(hint_,
          l10n.string(flow.succeeded() ? QStringLiteral("accountBindingSuccess")
                                       : QStringLiteral("accountBindingHint")),
          OrvaneTextRole::rowDetail, mutedRole());
}

}  // namespace orvane
