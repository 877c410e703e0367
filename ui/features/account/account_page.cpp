/*
 * Builds the account page's signed-out and signed-in widget trees once, without texts, then keeps
 * them current by writing the models' state into them again. Signals from the account, avatar,
 * coordinator and language models lead to refresh(), refreshAvatar() and refreshUsage(), which set
 * labels, visibility and some of the button handlers. User actions change a flag or start a
 * coroutine through detach(), and the flags reach the screen through another refresh(). A
 * coroutine that needs the page after a wait first tests a weak copy of alive_, because the page
 * may be destroyed meanwhile. Account deletion runs through runDeletionStep(), which holds the
 * busy flag and the error text for both of its stages.
 */
#include "ui/features/account/account_page.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "core/src/api/api_exception.h"
#include "core/src/history/lumeth_stats.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/account/account_avatar_button.h"
#include "ui/features/account/account_login_methods.h"
#include "ui/features/account/account_texts.h"
#include "ui/features/account/invite_code_capsule.h"
#include "ui/features/account/nickname_editor.h"
#include "ui/features/account/square_avatar_png.h"
#include "ui/kit/l10n/flow_l10n.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/avatar_model.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/file_open_panel.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/texts/auth_error_text.h"
#include "ui/kit/texts/stored_errors.h"
#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/theme.h"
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

// Gives the background tasks of this page one log channel, passed to detach() together with a line
// naming what failed.
Logger pageLog() {
  return Logger(QStringLiteral("orvane.account.page"));
}

// Layout measures. The label column and its gap put a group's content 120 + 32 = 152 in from the
// left edge of the group.
constexpr int kGroupGap = 36;
constexpr int kEyebrowColumn = 120;
constexpr int kColumnGap = 32;
constexpr int kCodeFieldMaxWidth = 280;
constexpr int kPitchMaxWidth = 400;
constexpr int kPerkGap = 18;
constexpr int kPerkLineGap = 6;
constexpr int kPanelPadding = 20;
// The picture files the avatar picker offers.
const QStringList kImageExtensions{QStringLiteral("png"),  QStringLiteral("jpg"),
                                   QStringLiteral("jpeg"), QStringLiteral("webp"),
                                   QStringLiteral("gif"),  QStringLiteral("bmp")};
// One entry fewer than the extensions, since jpg and jpeg share image/jpeg. A new format needs an
// entry in both lists, because the file panel is given both.
const QStringList kImageMimeTypes{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                  QStringLiteral("image/webp"), QStringLiteral("image/gif"),
                                  QStringLiteral("image/bmp")};
// A picked file larger than this is not read: no avatar photo comes near it.
constexpr qint64 kMaxPickedFileBytes = 64 * 1024 * 1024;

// The order here is the order on screen. buildGroups() sizes the row of perks from this list and
// refresh() fills it by index, so a key added here needs no other change to the layout code.
const QStringList kPerkKeys{
    QStringLiteral("uiExtendedMeetingTranscription"), QStringLiteral("uiVoiceprintRecognition"),
    QStringLiteral("uiProHotwordBoosting"), QStringLiteral("uiVoiceAgentAssistant"),
    QStringLiteral("uiVideoUnderstanding")};

// The first number is the font size and the fourth the line height as a factor of it, which
// setStyledLine() multiplies: 22 * 1.3 gives a headline line of 28.6.
const TextSpec kHeadlineStyle{FontFamily::system, 22, 500, 1.3, 0};
const TextSpec kMetricLabelStyle{FontFamily::system, 13, 400, 1.3, 0};
const TextSpec kPerkLeadStyle{FontFamily::mono, 11, 500, 1.3, 0.88};

// A panel surface around its content.
class PanelSurface : public ThemedWidget {
 public:
  using ThemedWidget::ThemedWidget;

 protected:
  // The decoration is worked out from the current colors on every paint, so the panel holds no
  // color of its own that could go stale.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    theme().paintBox(painter, QRectF(rect()), panelDecoration(colors()));
  }
};

// The view has no parent yet. The caller must put it into a layout, which hands ownership to the
// widget that the layout belongs to.
TextBlockView* textView(const Theme& theme) {
  return new TextBlockView(theme);
}

// For lines whose style is a TextSpec of this page and not one of the shared text roles, which go
// through setLine().
void setStyledLine(TextBlockView* view, const QString& text, const TextSpec& spec,
                   ColorRole color) {
  // The builder keeps copies of the text, the spec and the color role, and resolves font and color
  // only against the theme it is called with. The line height is the larger of the spec's own and
  // the font's real height: a 13 point spec at 1.3 asks for 16.9, but a font that measures 18 gets
  // 18.
  view->setBuilder([text, spec, color](const Theme& t) {
    const QFont font = t.font(spec);
    return TextBlock(text, font, resolve(color, t.colors(), t.colors().ink),
                     std::max(spec.size * spec.lineHeight, QFontMetricsF(font).height()));
  });
}

// The label column and the content beside it, as the setting groups lay them out.
QWidget* labelledGroup(const Theme& theme, Eyebrow*& label, QWidget* content) {
  // Hands the new label back through the reference parameter, because its text is set later by
  // refresh(). The stretch below the label holds it at the top when the content beside it is
  // taller.
  auto* group = new QWidget;
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kColumnGap);
  label = new Eyebrow(theme, QString());
  label->setFixedWidth(kEyebrowColumn);
  label->setMaxLines(2);
  auto* labelColumn = new QVBoxLayout;
  labelColumn->addWidget(label);
  labelColumn->addStretch(1);
  row->addLayout(labelColumn);
  row->addWidget(content, 1);
  return group;
}

// Empty without a user. A user whose id is an empty string still yields a value, so callers that
// need a usable id must test for that themselves.
std::optional<QString> currentUserId(const AppContext& context) {
  const SessionState& state = context.account().state();
  if (!state.user)
    return std::nullopt;
  return state.user->userId;
}

}  // namespace

// The widgets must exist before any of the refresh methods runs, as these use the pointers without
// a null check. So build() comes first, then the connections, and last one full pass that fills in
// the texts, which the build step leaves empty. The connections name the page as their context
// object, so Qt drops them when it is destroyed.
AccountPage::AccountPage(const Theme& theme, AppContext& context, QWidget* parent)
    : ConsolePage(ConsolePageSpacing{}, parent), context_(context), theme_(theme) {
  setObjectName(QStringLiteral("page-account"));
  build(theme);
  connect(&context.account(), &AccountModel::stateChanged, this, [this] {
    refresh();
    // The initial follows a saved nickname at once.
    refreshAvatar();
  });
  connect(&context.avatar(), &AvatarModel::changed, this, [this] { refreshAvatar(); });
  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refreshUsage(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] {
    refresh();
    refreshUsage();
  });
  refresh();
  refreshAvatar();
  refreshUsage();
}

// The pending reset of the "copied" mark captures this page, so it must not outlive it.
AccountPage::~AccountPage() {
  copyFeedback_.cancel();
}

void AccountPage::build(const Theme& theme) {
  // Both stages stay in the page for its whole life. refresh() shows exactly one of them,
  // depending on whether the session is signed in.
  signedOut_ = buildSignedOut(theme);
  addSection(signedOut_);
  signedIn_ = buildSignedIn(theme);
  addSection(signedIn_);
}

QWidget* AccountPage::buildSignedOut(const Theme& theme) {
  auto* stage = new QWidget;
  stage->setObjectName(QStringLiteral("account-signed-out"));
  auto* column = new QVBoxLayout(stage);
  column->setContentsMargins(0, 24, 0, 0);
  column->setSpacing(12);
  // This disc gets no actions and is not kept in a member: nothing updates it after it is built.
  auto* disc = new AccountAvatarButton(theme, context_.motion());
  column->addWidget(disc, 0, Qt::AlignLeft);
  signedOutTitle_ = textView(theme);
  signedOutLine_ = textView(theme);
  column->addWidget(signedOutTitle_);
  column->addWidget(signedOutLine_);
  // Only asks the coordinator to show the login. The page changes to its signed-in stage when the
  // account model reports the new state.
  signIn_ = new OrvanePrimaryButton(
      theme, QString(), [this] { context_.coordinator().setShowLogin(true); }, true);
  column->addSpacing(8);
  column->addWidget(signIn_, 0, Qt::AlignLeft);
  return stage;
}

QWidget* AccountPage::buildSignedIn(const Theme& theme) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("account-signed-in"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(28);

  auto* stage = new QWidget;
  auto* stageRow = new QHBoxLayout(stage);
  stageRow->setContentsMargins(0, 0, 0, 0);
  stageRow->setSpacing(20);
  avatar_ = new AccountAvatarButton(theme, context_.motion());
  avatar_->setActions([this] { pickAvatar(); }, [this] { removeAvatar(); });
  stageRow->addWidget(avatar_, 0, Qt::AlignTop);
  auto* identityColumn = new QVBoxLayout;
  identityColumn->setSpacing(4);
  nickname_ = new NicknameEditor(theme);
  // The editor only reports the name. runSaveNickname() sends it and puts the editor into its
  // saving state and out again.
  nickname_->setOnSave([this](QString name) {
    detach(runSaveNickname(std::move(name)), pageLog(),
           QStringLiteral("saving the nickname failed"));
  });
  identityColumn->addWidget(nickname_);
  // Starts without lines. refresh() adds views to this layout as the account needs them, so the
  // layout must stay in place even when there is nothing to show.
  identity_ = new QWidget;
  auto* lines = new QVBoxLayout(identity_);
  lines->setContentsMargins(8, 0, 0, 0);
  lines->setSpacing(4);
  identityColumn->addWidget(identity_);
  OrvaneGhostButton::Options retry;
  retry.accentLabel = true;
  retryRegistration_ = new OrvaneGhostButton(
      theme, QString(),
      [this] {
        detach(context_.accountSession().retryDeviceRegistration(), pageLog(),
               QStringLiteral("registering the device failed"));
      },
      retry);
  retryRegistration_->setObjectName(QStringLiteral("account-retry-registration"));
  // Its label lines up with the identity lines above, which stand 8 in.
  auto* retryRow = new QHBoxLayout;
  retryRow->setContentsMargins(4, 0, 0, 0);
  retryRow->addWidget(retryRegistration_);
  retryRow->addStretch(1);
  identityColumn->addLayout(retryRow);
  stageRow->addLayout(identityColumn, 1);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  // No handler yet: refresh() sets it, because it depends on whether a deletion is running.
  delete_ =
      new OrvaneGhostButton(theme, QString(), nullptr, OrvaneGhostButton::Options{false, true});
  signOut_ = new OrvaneSecondaryButton(theme, QString(), [this] {
    detach(context_.coordinator().signOut(), pageLog(), QStringLiteral("signing out failed"));
  });
  actions->addWidget(delete_);
  actions->addWidget(signOut_);
  stageRow->addLayout(actions);
  stageRow->setAlignment(actions, Qt::AlignTop);
  column->addWidget(stage);

  column->addWidget(buildDeletionPanels(theme));

  // Keeps the place of the sign-in methods between the deletion panels and the groups. Their
  // widget is replaced for each new user, and adding it straight to the page's column would put it
  // at the end.
  methodsHolder_ = new QWidget;
  auto* methodsColumn = new QVBoxLayout(methodsHolder_);
  methodsColumn->setContentsMargins(0, 0, 0, 0);
  column->addWidget(methodsHolder_);

  column->addWidget(buildGroups(theme));
  return page;
}

// Builds the confirmation, the code entry and the bare error line one below the other without
// spacing. refresh() lets at most one of the three show, so they share one spot on the page.
QWidget* AccountPage::buildDeletionPanels(const Theme& theme) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  confirmPanel_ = new PanelSurface(theme);
  confirmPanel_->setObjectName(QStringLiteral("account-delete-confirm"));
  auto* confirm = new QVBoxLayout(confirmPanel_);
  confirm->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
  confirm->setSpacing(10);
  confirmTitle_ = textView(theme);
  confirmText_ = textView(theme);
  confirm->addWidget(confirmTitle_);
  confirm->addWidget(confirmText_);
  auto* confirmButtons = new QHBoxLayout;
  // Left without a handler here, as refresh() gives it one only while no deletion is running.
  confirmDeletion_ = new OrvanePrimaryButton(theme, QString(), nullptr);
  confirmDeletion_->setFill(dangerRole());
  cancelConfirm_ = new OrvaneGhostButton(
      theme, QString(),
      [this] {
        // Asking for confirmation has sent nothing, so clearing the flag is enough. If the code
        // step was open before, its panel comes back, since codeStepShown_ is left as it was.
        confirmShown_ = false;
        refresh();
      },
      OrvaneGhostButton::Options{});
  confirmButtons->addWidget(confirmDeletion_);
  confirmButtons->addWidget(cancelConfirm_);
  confirmButtons->addStretch(1);
  confirm->addLayout(confirmButtons);
  column->addWidget(confirmPanel_);

  codePanel_ = new PanelSurface(theme);
  codePanel_->setObjectName(QStringLiteral("account-delete-code"));
  auto* code = new QVBoxLayout(codePanel_);
  code->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
  code->setSpacing(10);
  codePrompt_ = textView(theme);
  code->addWidget(codePrompt_);
  auto* field = new SunkField(theme, QString());
  field->setMaximumWidth(kCodeFieldMaxWidth);
  // Stored as a plain QWidget and cast back to SunkField in deletionCodeField() and refresh().
  // Another widget type here would break both casts without a compile error.
  codeBox_ = field;
  // Whether the delete button has a handler depends on the typed code, so every edit must run
  // refresh(). Clearing a filled field from code triggers it too.
  connect(field->field(), &QLineEdit::textChanged, this, [this] { refresh(); });
  code->addWidget(field);
  codeError_ = textView(theme);
  code->addWidget(codeError_);
  auto* codeButtons = new QHBoxLayout;
  deleteWithCode_ = new OrvanePrimaryButton(theme, QString(), nullptr);
  deleteWithCode_->setFill(dangerRole());
  cancelCode_ = new OrvaneGhostButton(
      theme, QString(), [this] { cancelCodeStep(); }, OrvaneGhostButton::Options{});
  codeButtons->addWidget(deleteWithCode_);
  codeButtons->addWidget(cancelCode_);
  codeButtons->addStretch(1);
  code->addLayout(codeButtons);
  column->addWidget(codePanel_);

  deletionError_ = textView(theme);
  column->addWidget(deletionError_);
  return box;
}

QWidget* AccountPage::buildGroups(const Theme& theme) {
  auto* groups = new QWidget;
  auto* column = new QVBoxLayout(groups);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kGroupGap);

  auto* usage = new QWidget;
  usage->setObjectName(QStringLiteral("account-usage"));
  auto* metrics = new QHBoxLayout(usage);
  metrics->setContentsMargins(0, 8, 0, 0);
  metrics->setSpacing(48);
  // Builds one number above its label and writes both pointers back through the references. The
  // equal stretch of 1 lets both metrics share the width evenly.
  const auto metric = [&theme, metrics](TextBlockView*& number, TextBlockView*& label) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    number = textView(theme);
    label = textView(theme);
    box->addWidget(number);
    box->addWidget(label);
    metrics->addLayout(box, 1);
  };
  metric(wordsNumber_, wordsLabel_);
  metric(minutesNumber_, minutesLabel_);
  Eyebrow* usageLabel = nullptr;
  usageGroup_ = labelledGroup(theme, usageLabel, usage);
  // refresh() finds the labels by position, usage at 0 and invite at 1, so the groups must be
  // appended in this order.
  groupLabels_.append(usageLabel);
  column->addWidget(usageGroup_);

  auto* invite = new QWidget;
  invite->setObjectName(QStringLiteral("account-invite"));
  auto* inviteColumn = new QVBoxLayout(invite);
  inviteColumn->setContentsMargins(0, 0, 0, 0);
  inviteColumn->setSpacing(14);
  auto* top = new QHBoxLayout;
  top->setSpacing(24);
  auto* words = new QVBoxLayout;
  words->setSpacing(6);
  inviteHeadline_ = textView(theme);
  invitePitch_ = textView(theme);
  invitePitch_->setMaxTextWidth(kPitchMaxWidth);
  words->addWidget(inviteHeadline_);
  words->addWidget(invitePitch_);
  top->addLayout(words, 1);
  capsule_ = new InviteCodeCapsule(theme);
  capsule_->setOnTap([this] { copyInviteCode(); });
  top->addWidget(capsule_, 0, Qt::AlignTop);
  inviteColumn->addLayout(top);
  auto* perks = new QWidget;
  auto* wrap = new WrapLayout(kPerkGap, kPerkLineGap, false, perks);
  // Runs one step past the list on purpose: five keys make six views. The first is the early
  // access line, which is not in kPerkKeys, and key i lands in view i + 1.
  for (qsizetype i = 0; i <= kPerkKeys.size(); ++i) {
    auto* perk = textView(theme);
    perks_.append(perk);
    wrap->addWidget(perk);
  }
  inviteColumn->addWidget(perks);
  Eyebrow* inviteLabel = nullptr;
  inviteGroup_ = labelledGroup(theme, inviteLabel, invite);
  groupLabels_.append(inviteLabel);
  column->addWidget(inviteGroup_);
  return groups;
}

QLineEdit* AccountPage::deletionCodeField() const {
  return static_cast<SunkField*>(codeBox_)->field();
}

// Leaves out the hidden views, which are spare and may still carry the text of an earlier state.
// isHidden() looks only at the view's own flag, so the result does not depend on the page being on
// screen.
QStringList AccountPage::identityTexts() const {
  QStringList texts;
  for (TextBlockView* line : identityLines_)
    if (!line->isHidden())
      texts.append(line->text());
  return texts;
}

QString AccountPage::wordsShown() const {
  return words_;
}

QString AccountPage::minutesShown() const {
  return minutes_;
}

// Writes the whole state into the widgets and can be run at any time after build(), also
// repeatedly. When signed out it stops after the first part, so the widgets of the hidden stage
// keep their last content until the next sign-in.
void AccountPage::refresh() {
  const AppL10n l10n = context_.l10n();
  const SessionState& state = context_.account().state();
  const bool signedIn = state.isSignedIn();
  signedOut_->setVisible(!signedIn);
  signedIn_->setVisible(signedIn);

  // A stored account that waits for the service is not signed out: it comes back by itself.
  const bool restoring = !signedIn && state.restoring;
  setLine(signedOutTitle_,
          l10n.string(restoring ? QStringLiteral("accountRestoringTitle")
                                : QStringLiteral("uiNotSignedIn")),
          OrvaneTextRole::pageTitle, inkRole());
  setLine(signedOutLine_,
          l10n.string(restoring ? QStringLiteral("accountRestoringLine")
                                : QStringLiteral("uiSignInToUseVoiceInputAndMeetingCapture")),
          OrvaneTextRole::body, mutedRole());
  signIn_->setLabel(l10n.string(QStringLiteral("uiSignIn")));
  // While a stored account is being restored there is nothing for the user to do, so the button
  // goes and only the explanation stays.
  signIn_->setVisible(!restoring);

  // Must come before the early return below: on a signed-out session this call forgets for whom
  // the code was requested.
  loadInviteCode();
  if (!signedIn) {
    // The sign-in methods start afresh for the next user.
    if (methods_) {
      // Deletion waits for the event loop, so a call still running inside the old widget can
      // finish. The pointer and the user id are reset together, which makes the next sign-in build
      // a new widget even for the same user.
      methods_->deleteLater();
      methods_ = nullptr;
      methodsUser_.reset();
    }
    return;
  }

  // Stage.
  const QString nickname = nicknameOf(state.user);
  nickname_->setNickname(nickname);
  nickname_->setSaving(nicknameSaving_);
  nickname_->setTexts(l10n.string(QStringLiteral("accountNicknamePlaceholder")),
                      l10n.string(QStringLiteral("accountNicknameEditHint")));
  const QList<IdentityLine> lines = identityLines(state, l10n);
  // Views are only ever added, never removed. Going from three lines to two hides the third view,
  // and a later third line uses it again.
  while (identityLines_.size() < lines.size()) {
    auto* view = textView(theme_);
    identity_->layout()->addWidget(view);
    identityLines_.append(view);
  }
  for (qsizetype i = 0; i < identityLines_.size(); ++i) {
    TextBlockView* view = identityLines_[i];
    view->setVisible(i < lines.size());
    if (i >= lines.size())
      continue;
    const bool notice = lines[i].style == IdentityLine::Style::notice;
    setLine(view, lines[i].text, notice ? OrvaneTextRole::rowDetail : OrvaneTextRole::metaMono,
            notice ? warningRole() : mutedRole());
  }
  retryRegistration_->setVisible(state.deviceRegistrationError.has_value());
  retryRegistration_->setLabel(l10n.string(QStringLiteral("failureTryAgain")));
  const bool canDelete = deletionAvailable(state.user);
  delete_->setVisible(canDelete);
  // The label and handler depend on the same flag. While a deletion is running the handler is an
  // empty function, so a press cannot open the confirmation again.
  delete_->setLabel(
      l10n.string(deletionBusy_ ? QStringLiteral("uiSending") : QStringLiteral("uiDeleteAccount")));
  delete_->setOnPressed(deletionBusy_ ? std::function<void()>() : [this] {
    confirmShown_ = true;
    refresh();
  });
  signOut_->setLabel(l10n.string(QStringLiteral("uiSignOut")));

  // The one inline panel of the deletion.
  confirmPanel_->setVisible(confirmShown_);
  // The confirmation wins over the code step, and the code step over the bare error line. A
  // failure before the code step opens, such as one in startReauth(), thus shows on
  // deletionError_, while a wrong code shows inside the panel on codeError_.
  codePanel_->setVisible(!confirmShown_ && codeStepShown_);
  deletionError_->setVisible(!confirmShown_ && !codeStepShown_ && deletionErrorText_);
  setLine(confirmTitle_, l10n.string(QStringLiteral("uiDeleteYourAccount")),
          OrvaneTextRole::rowTitle, inkRole());
  setLine(confirmText_,
          l10n.string(QStringLiteral("uiThisDeletesYourOrvaneAccountAndAllOfItsData")),
          OrvaneTextRole::rowDetail, mutedRole());
  confirmDeletion_->setLabel(l10n.string(QStringLiteral("uiConfirmDeletion")));
  // runReauthenticate() does not test the busy flag itself, so taking the handler away here is
  // what prevents a second run.
  confirmDeletion_->setOnPressed(deletionBusy_ ? std::function<void()>() : [this] {
    detach(runReauthenticate(), pageLog(), QStringLiteral("account deletion failed"));
  });
  cancelConfirm_->setLabel(l10n.string(QStringLiteral("uiCancel")));
  setLine(codePrompt_, l10n.string(QStringLiteral("uiAVerificationCodeWasSentEnterItToDeleteYour")),
          OrvaneTextRole::rowDetail, inkRole());
  static_cast<SunkField*>(codeBox_)->field()->setHint(l10n.string(QStringLiteral("uiOneTimeCode")));
  // Trimmed, so a field holding only spaces counts as empty and leaves the delete button without a
  // handler.
  const QString code = deletionCodeField()->text().trimmed();
  setLine(codeError_, deletionErrorText_.value_or(QString()), OrvaneTextRole::rowDetail,
          dangerRole());
  codeError_->setVisible(deletionErrorText_.has_value());
  setLine(deletionError_, deletionErrorText_.value_or(QString()), OrvaneTextRole::rowDetail,
          dangerRole());
  deleteWithCode_->setLabel(l10n.string(deletionBusy_ ? QStringLiteral("uiDeleting")
                                                      : QStringLiteral("uiDeleteAccount")));
  // Reads the field again when pressed and does not capture the code, so the text sent is the one
  // in the field at that moment.
  deleteWithCode_->setOnPressed(!deletionBusy_ && !code.isEmpty() ? std::function<void()>([this] {
    detach(runVerifyDeletion(deletionCodeField()->text().trimmed()), pageLog(),
           QStringLiteral("account deletion failed"));
  })
                                                                  : nullptr);
  cancelCode_->setLabel(l10n.string(QStringLiteral("uiCancel")));

  // The sign-in methods, anew for every user.
  const std::optional<QString> user = currentUserId(context_);
  // Kept across refreshes of the same user, so whatever state the widget holds survives an
  // unrelated change. Only a different user id or a missing widget leads to a new one.
  if (!methods_ || methodsUser_ != user) {
    if (methods_)
      methods_->deleteLater();
    methods_ = new AccountLoginMethods(theme_, context_);
    methodsHolder_->layout()->addWidget(methods_);
    methodsUser_ = user;
  }

  // Groups.
  groupLabels_[0]->setText(l10n.string(QStringLiteral("accountGroupUsage")));
  groupLabels_[1]->setText(l10n.string(QStringLiteral("accountGroupInvite")));
  setStyledLine(inviteHeadline_, l10n.string(QStringLiteral("uiInviteFriendsBuildOrvaneTogether")),
                kHeadlineStyle, inkRole());
  setLine(invitePitch_, l10n.string(QStringLiteral("accountInvitePitch")),
          OrvaneTextRole::rowDetail, mutedRole());
  // The code arrives some time after sign-in, through loadInviteCode(). Until the state holds it
  // the capsule stays hidden, and the rest of the group shows without it.
  capsule_->setVisible(state.myInviteCode.has_value());
  if (state.myInviteCode) {
    capsule_->setCode(*state.myInviteCode, inviteCopied_, l10n.string(QStringLiteral("uiCopied")));
    capsule_->setToolTip(l10n.string(QStringLiteral("uiYourInviteCode")));
    capsule_->setSemanticLabel(l10n.lookup(QStringLiteral("uiInviteCodeClickToCopy"),
                                           {{QStringLiteral("inviteCode"), *state.myInviteCode}}));
  }
  setStyledLine(perks_[0], l10n.string(QStringLiteral("accountPerkEarlyAccess")), kPerkLeadStyle,
                mutedRole());
  for (qsizetype i = 0; i < kPerkKeys.size(); ++i)
    setLine(perks_[i + 1], l10n.string(kPerkKeys[i]), OrvaneTextRole::rowDetail, inkRole());
}

// Draws on two models: the picture and busy state come from the avatar store, the initial from the
// account's nickname. A change in either must therefore lead here.
void AccountPage::refreshAvatar() {
  const AvatarState& avatar = context_.avatar().state();
  const AppL10n l10n = context_.l10n();
  avatar_->setAvatar(avatarImage(avatar),
                     avatarInitial(nicknameOf(context_.account().state().user)), avatar.busy);
  avatar_->setTexts(l10n.string(QStringLiteral("accountAvatarChange")),
                    l10n.string(QStringLiteral("accountAvatarRemove")));
}

// The two figures cover different spans: words count the current month only, minutes take the
// whole history.
void AccountPage::refreshUsage() {
  const AppL10n l10n = context_.l10n();
  const QList<HistoryRecord>& history = context_.coordinatorState().state()->history.get();
  const StoredErrorLookup lookup = storedErrorLookup(l10n);
  QList<HistoryRecord> month = recordsOfMonth(history, context_.clock().now());
  // Replaces entries in the month's own list, so the history held by the coordinator state stays
  // untouched.
  for (HistoryRecord& record : month)
    record = withResolvedErrors(record, lookup);
  // Formats by the language chosen in the app and not by the system's, so 12345 reads 12,345 in US
  // English and 12.345 in German.
  const QLocale locale(context_.uiLanguage().locale().toLanguageTag());
  words_ = locale.toString(LumethStats::totalWordCount(month, flowStats(l10n)));
  minutes_ = locale.toString(minutesDictated(history));
  setLine(wordsNumber_, words_, OrvaneTextRole::usageNumber, inkRole());
  setLine(minutesNumber_, minutes_, OrvaneTextRole::usageNumber, inkRole());
  setStyledLine(wordsLabel_, l10n.string(QStringLiteral("uiWordsThisMonth")), kMetricLabelStyle,
                mutedRole());
  setStyledLine(minutesLabel_, l10n.string(QStringLiteral("uiMinutesDictated")), kMetricLabelStyle,
                mutedRole());
  // The language connection relies on this call: it runs refresh() and refreshUsage() only, yet
  // the avatar's texts are translated too.
  refreshAvatar();
}

// Runs with every refresh() but requests the code once per sign-in. Signing out clears the mark,
// so the same user signing in again gets a new request. A failed load leaves the mark set, and
// later refreshes do not repeat it.
void AccountPage::loadInviteCode() {
  const SessionState& state = context_.account().state();
  if (!state.isSignedIn()) {
    inviteRequestedFor_.reset();
    return;
  }
  if (!state.user || state.user->userId.isEmpty() || inviteRequestedFor_ == state.user->userId)
    return;
  // Set before the request starts. A state change caused by the request runs refresh() and so this
  // method again, which must find the user already marked.
  inviteRequestedFor_ = state.user->userId;
  detach(context_.accountSession().loadMyInviteCode(), pageLog(),
         QStringLiteral("loading the invite code failed"));
}

// A given messageKey decides the message and the error is not looked at. Without one, error must
// hold an exception, as rethrowing a null pointer is undefined.
void AccountPage::toastFailure(const QString& titleKey, const std::exception_ptr& error,
                               const std::optional<QString>& messageKey) {
  LocalizedMessage message;
  if (messageKey) {
    message = LocalizedMessage::keyed(*messageKey);
  } else {
    // Rethrowing is the way to get at the type behind an exception_ptr. The ApiException handler
    // stands first so that a 404 can be told apart and explained as an unsupported profile
    // feature, while other failures get the general wording.
    try {
      std::rethrow_exception(error);
    } catch (const ApiException& failure) {
      message = failure.statusCode() == 404
                    ? LocalizedMessage::keyed(QStringLiteral("accountProfileUnsupported"))
                    : LocalizedMessage::literal(AuthErrorText::friendly(failure, context_.l10n()));
    } catch (const std::exception& failure) {
      message = LocalizedMessage::literal(AuthErrorText::friendly(failure, context_.l10n()));
    }
  }
  context_.coordinator().presentToast(ToastItem(message, LocalizedMessage::keyed(titleKey)),
                                      std::nullopt);
}

// Ignored while the avatar store is busy, so no file panel opens on top of a running change.
void AccountPage::pickAvatar() {
  if (context_.avatar().state().busy)
    return;
  detach(runPick(), pageLog(), QStringLiteral("changing the avatar failed"));
}

void AccountPage::removeAvatar() {
  detach(runRemove(), pageLog(), QStringLiteral("removing the avatar failed"));
}

void AccountPage::copyInviteCode() {
  const SessionState& state = context_.account().state();
  if (state.myInviteCode)
    detach(runCopy(*state.myInviteCode), pageLog(),
           QStringLiteral("copying the invite code failed"));
}

// Goes through choosing, converting and uploading. Failures in reading or converting share one
// fixed message about an unreadable picture, while an upload failure is worded by its own error.
QCoro::Task<void> AccountPage::runPick() {
  const std::weak_ptr<const bool> alive = alive_;
  const QString label = context_.l10n().string(QStringLiteral("accountAvatarPickImages"));
  auto choosing =
      context_.fileOpenPanel().openFile({FileTypeGroup{label, kImageExtensions, kImageMimeTypes}});
  // No path means that nothing was chosen, which ends the run silently.
  const std::optional<QString> path = co_await choosing;
  if (alive.expired() || !path)
    co_return;
  QByteArray png;
  try {
    QFile file(*path);
    // Thrown only to reach the handler below, like the size error. The user sees the fixed message
    // and not these texts.
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error(file.errorString().toStdString());
    // Tested before reading, so an oversized file never reaches memory. Exactly 67,108,864 bytes
    // still pass.
    if (file.size() > kMaxPickedFileBytes)
      throw std::runtime_error("file too large");
    const QByteArray bytes = file.readAll();
    auto converting = squareAvatarPng(bytes);
    png = co_await converting;
  } catch (...) {
    if (!alive.expired())
      toastFailure(QStringLiteral("accountAvatarUploadFailed"), std::current_exception(),
                   QStringLiteral("accountAvatarUnreadable"));
    co_return;
  }
  // The conversion may have outlasted the page, and context_ below is a member of it.
  if (alive.expired())
    co_return;
  try {
    auto uploading = context_.avatar().upload(png);
    co_await uploading;
  } catch (...) {
    if (!alive.expired())
      toastFailure(QStringLiteral("accountAvatarUploadFailed"), std::current_exception());
  }
}

// Success needs no work here, as the avatar is redrawn when the store reports its change.
QCoro::Task<void> AccountPage::runRemove() {
  const std::weak_ptr<const bool> alive = alive_;
  try {
    auto removing = context_.avatar().remove();
    co_await removing;
  } catch (...) {
    if (!alive.expired())
      toastFailure(QStringLiteral("accountAvatarRemoveFailed"), std::current_exception());
  }
}

// The name is taken by value, so the coroutine owns it across the wait. The saving flag is cleared
// after success and failure alike, and the last refresh() puts the nickname from the account state
// back into the editor.
QCoro::Task<void> AccountPage::runSaveNickname(QString name) {
  const std::weak_ptr<const bool> alive = alive_;
  nicknameSaving_ = true;
  refresh();
  try {
    // An empty name is always passed on as a null QString, however it arrived.
    auto saving = context_.accountSession().updateDisplayName(name.isEmpty() ? QString() : name);
    co_await saving;
  } catch (...) {
    if (!alive.expired())
      toastFailure(QStringLiteral("accountNicknameSaveFailed"), std::current_exception());
  }
  if (alive.expired())
    co_return;
  nicknameSaving_ = false;
  refresh();
}

QCoro::Task<void> AccountPage::runReauthenticate() {
  // Closes the confirmation before the step starts. The first refresh in runDeletionStep() then
  // hides the panel, and a later error can show, which it could not behind an open confirmation.
  confirmShown_ = false;
  auto running = runDeletionStep([this] { return reauthenticateSteps(); });
  co_await running;
}

// A page closed while the proof is awaited asks for no deletion: that request goes through the
// page.
QCoro::Task<void> AccountPage::reauthenticateSteps() {
  const std::weak_ptr<const bool> alive = alive_;
  AccountSession& session = context_.accountSession();
  const std::optional<UserProfile> profile = context_.account().state().user;
  // An account without a phone but linked to Google proves itself by signing in there, and the
  // deletion is requested right after. All others, including one with both a phone and Google, go
  // through startReauth() and stop at the code panel, where runVerifyDeletion() continues.
  if (profile && profile->phone.isEmpty() && profile->googleLinked) {
    auto signingIn = session.authenticateGoogle(QString(), QStringLiteral("reauthenticate"));
    co_await signingIn;
    if (alive.expired())
      co_return;
    auto requesting = runDeletionRequest();
    co_await requesting;
  } else {
    auto starting = session.startReauth();
    co_await starting;
    // No refresh() needed here: runDeletionStep() runs one when the steps end.
    if (!alive.expired())
      codeStepShown_ = true;
  }
}

// Repeats the conditions under which refresh() hands out the handler, so a call that comes in any
// other way cannot start an empty or second verification.
QCoro::Task<void> AccountPage::runVerifyDeletion(QString code) {
  if (code.isEmpty() || deletionBusy_)
    co_return;
  auto running = runDeletionStep([this, code] { return verifyDeletionSteps(code); });
  co_await running;
}

// The deletion is requested only after the code was accepted. If either call throws, the lines at
// the end are skipped, so the panel stays open with the typed code and the error, ready for
// another try.
QCoro::Task<void> AccountPage::verifyDeletionSteps(QString code) {
  const std::weak_ptr<const bool> alive = alive_;
  auto verifying = context_.accountSession().verifyReauth(code);
  co_await verifying;
  if (alive.expired())
    co_return;
  auto requesting = runDeletionRequest();
  co_await requesting;
  if (!alive.expired()) {
    codeStepShown_ = false;
    deletionCodeField()->clear();
  }
}

// Raising the flag and refreshing before the start takes the handlers off the deletion buttons.
// The flag falls after success and failure alike, and the closing refresh() shows whatever the
// steps left behind: the code panel, an error or neither.
QCoro::Task<void> AccountPage::runDeletionStep(std::function<QCoro::Task<void>()> start) {
  const std::weak_ptr<const bool> alive = alive_;
  deletionBusy_ = true;
  deletionErrorText_.reset();
  refresh();
  try {
    auto steps = start();
    co_await steps;
  } catch (const std::exception& error) {
    if (!alive.expired())
      deletionErrorText_ = AuthErrorText::friendly(error, context_.l10n());
  }
  if (alive.expired())
    co_return;
  deletionBusy_ = false;
  refresh();
}

QCoro::Task<void> AccountPage::runDeletionRequest() {
  // Taken from the context, not the page: the toast and the clean-up run even after the page
  // went away (the deletion signs out).
  AppContext& context = context_;
  // Read before the request, since the user is gone from the state once the deletion has signed
  // out. If the request throws, neither the toast nor the clean-up happens and the error goes up
  // to runDeletionStep().
  const std::optional<QString> userId = currentUserId(context);
  auto requesting = context.accountSession().createDeletionRequest();
  co_await requesting;
  context.coordinator().presentToast(
      ToastItem(LocalizedMessage::keyed(QStringLiteral("accountDeletedToastMessage")),
                LocalizedMessage::keyed(QStringLiteral("accountDeletedToastTitle"))),
      std::nullopt);
  if (userId)
    context.avatar().removeCached(*userId);
}

// Unlike cancelling the confirmation, this has to end something already begun, so the session is
// told through cancelLogin() as well. The code and the error are dropped, and the next attempt
// starts with an empty field.
void AccountPage::cancelCodeStep() {
  context_.accountSession().cancelLogin();
  codeStepShown_ = false;
  deletionCodeField()->clear();
  deletionErrorText_.reset();
  refresh();
}

QCoro::Task<void> AccountPage::runCopy(QString code) {
  const std::weak_ptr<const bool> alive = alive_;
  auto copying = context_.coordinator().copy(code);
  const bool copied = co_await copying;
  // Without a successful copy the capsule stays as it is, so the mark never claims more than
  // happened.
  if (!copied || alive.expired())
    co_return;
  inviteCopied_ = true;
  // Takes the mark back after kCopiedFeedback. The slot keeps hold of the scheduled task so that
  // the destructor can cancel it.
  copyFeedback_.arm(context_.scheduler().after(kCopiedFeedback, [this] {
    inviteCopied_ = false;
    refresh();
  }));
  refresh();
}

}  // namespace orvane
