/*
 * Shows the account's two consents on the settings page, with the actions for diagnostics and for
 * the history. Data comes in through apply(), which stores the consents and the texts and rewrites
 * the rows from them. A press on a switch goes to ConsentWriter, which runs the write as a
 * coroutine and emits outcome() once the latest write has ended. The rows then apply their stored
 * values again, so that the failure line follows failed(). The constructors leave most texts
 * empty, so apply() must run before the rows are shown, and neither dialog opens until it has.
 */
#include "ui/features/settings/privacy_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/settings/consent_switch.h"
#include "ui/features/settings/settings_dialog.h"
#include "ui/kit/state/coordinator_api.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/orvane_tag.h"

namespace orvane {

namespace {

Logger privacyLog() {
  return Logger(QStringLiteral("orvane.app.settings.privacy"));
}

// Upper bounds only: SettingsDialog makes the card narrower when the window has less room.
constexpr int kExplanationMaxWidth = 520;
constexpr int kConfirmationMaxWidth = 420;
constexpr int kDialogPadding = 28;
constexpr int kTrailingGap = 10;

// Holds text keys and not texts, so the table can be constant while the language is chosen when
// the sheet opens.
struct ExplanationItem {
  const char* titleKey;
  const char* bodyKey;
};

// The sheet shows the items in this order. The keys must stay Latin-1, because openExplanation()
// converts them with fromLatin1().
constexpr ExplanationItem kExplanationItems[] = {
    {"uiWhatGetsProcessed", "personalizationDataScopeDescription"},
    {"uiHowItIsUsed", "personalizationCloudProcessingDescription"},
    {"uiWhatItIsNeverUsedFor", "uiYourDataIsNeverUsedToTrainGeneralPurposeModels"},
    {"uiServiceBoundary", "personalizationProcessingPurposeDescription"},
    {"uiYourControl", "personalizationDisableEffectDescription"},
};

// Gives a function of the colours and not a colour, so the ink is read from whichever colours are
// passed in.
ColorRole inkRole() {
  return [](const OrvaneColors& c) { return c.ink; };
}
ColorRole mutedRole() {
  return [](const OrvaneColors& c) { return c.inkMuted; };
}

// A right-aligned row of buttons.
QHBoxLayout* buttonRow(QList<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->setSpacing(kTrailingGap);
  // The stretch takes the spare width and so pushes the buttons to the right edge.
  row->addStretch(1);
  for (QWidget* button : buttons)
    row->addWidget(button);
  return row;
}

// Makes a padded page and hands its layout back through `column` for the caller to fill. The page
// has no parent until SettingsDialog puts it in its scroll area.
QWidget* dialogColumn(QVBoxLayout*& column) {
  auto* page = new QWidget;
  column = new QVBoxLayout(page);
  column->setContentsMargins(kDialogPadding, kDialogPadding, kDialogPadding, kDialogPadding);
  column->setSpacing(12);
  return page;
}

QCoro::Task<void> exportBundle(CoordinatorApi& coordinator) {
  // The coordinator reports the file or the failure in a toast.
  auto exporting = coordinator.exportDiagnosticsBundle();
  // Whatever the await yields is dropped here, which gives detach() a plain Task<void>.
  co_await exporting;
}

}  // namespace

// With a snapshot the coordinator's flag is ignored, even if the two disagree. Without one, a
// signed-out coordinator gives {false, true, "1", false}: the personalisation switch shows on but
// cannot be pressed, and the tag reads "v1".
ConsentView consentView(const std::optional<SessionState>& snapshot, bool coordinatorSignedIn) {
  if (!snapshot)
    return ConsentView{coordinatorSignedIn, true, QStringLiteral("1"), false};
  return ConsentView{snapshot->isSignedIn(), snapshot->contentCollectionConsentGranted,
                     snapshot->contentPolicyVersion, snapshot->diagnosticsConsentGranted};
}

// Both views get a function that reads the text members when it is called, so setTexts() has only
// to change the members and ask for a new layout and paint.
FailureDetail::FailureDetail(const Theme& theme, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  detail_ = new TextBlockView(theme, [this](const Theme& t) {
    return TextBlock(detailText_, t.font(OrvaneTextRole::rowDetail), t.colors().inkMuted,
                     t.lineHeight(OrvaneTextRole::rowDetail));
  });
  failure_ = new TextBlockView(theme, [this](const Theme& t) {
    return TextBlock(failureText_, t.font(OrvaneTextRole::rowDetail), t.colors().danger,
                     t.lineHeight(OrvaneTextRole::rowDetail));
  });
  failure_->setObjectName(QStringLiteral("consent-failure"));
  column->addWidget(detail_);
  column->addWidget(failure_);
  // Hidden until setTexts() reports a failure.
  failure_->hide();
}

void FailureDetail::setTexts(const QString& detail, const QString& failure, bool failed) {
  detailText_ = detail;
  failureText_ = failure;
  failure_->setVisible(failed);
  // The views are not told about the new strings, so both calls are needed: updateGeometry()
  // because the height may change with the text, and update() to paint it.
  for (TextBlockView* view : {detail_, failure_}) {
    view->updateGeometry();
    view->update();
  }
}

bool FailureDetail::failureShown() const {
  // isVisibleTo() leaves out whether the window itself is shown, so this is also right while the
  // settings page is hidden; isVisible() would then be false.
  return failure_->isVisibleTo(this);
}

ConsentWriter::ConsentWriter(ConsentWrite write, std::function<void()> onSuccess, QObject* parent)
    : QObject(parent), write_(std::move(write)), onSuccess_(std::move(onSuccess)) {}

void ConsentWriter::change(bool granted) {
  // Calling an empty std::function would throw, so the missing writer is caught here.
  if (!write_)
    return;
  // The caller does not wait. write() catches standard exceptions from the consent change itself,
  // so this message is for a failure that escapes it, such as one thrown by onSuccess_.
  detach(write(granted), privacyLog(), QStringLiteral("the consent change failed"));
}

// Each call takes a ticket, and only the newest one may report. If the user switches on and then
// off before the first write ends, the first finds its ticket outdated and returns, and the second
// alone sets failed_ and emits outcome().
QCoro::Task<void> ConsentWriter::write(bool granted) {
  const quint64 ticket = guard_.begin();
  // Turns null if the writer is destroyed during the await. No member may be touched between the
  // await and the check of this pointer.
  const QPointer<ConsentWriter> self(this);
  bool succeeded = true;
  try {
    auto writing = write_(granted);
    co_await writing;
  } catch (const std::exception& error) {
    // No return here: a failure passes the same checks as a success. It is logged first, so an
    // outdated failure still reaches the log but does not show in the view.
    succeeded = false;
    privacyLog().warning(
        QStringLiteral("a consent change failed: %1").arg(QString::fromUtf8(error.what())));
  }
  // The view may be gone, or a newer change may have begun meanwhile.
  if (!self || !guard_.isLatest(ticket))
    co_return;
  // Set before outcome(), because the receivers read failed() while they apply. A success also
  // clears the line of an earlier failure.
  failed_ = !succeeded;
  if (succeeded && onSuccess_)
    onSuccess_();
  // Emitted after a failure too, so that the receiver sets its switch again from the stored
  // consent.
  emit outcome();
}

// Builds two rows without a parent; the settings page adds them to its group. This object is not a
// widget and only keeps the rows up to date.
PersonalizationRows::PersonalizationRows(const Theme& theme, CoordinatorApi& coordinator,
                                         ConsentWrite write, QObject* parent)
    : QObject(parent), theme_(theme) {
  auto* trailing = new QWidget;
  auto* controls = new QHBoxLayout(trailing);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(kTrailingGap);
  consentRow_ = new SettingRow(theme, QString(), trailing);
  consentRow_->setObjectName(QStringLiteral("personalized-polishing"));
  // The writer lives with the row: a result after the row went is dropped.
  writer_ = new ConsentWriter(
      std::move(write), [&coordinator] { coordinator.refreshContentUploadSummary(); }, consentRow_);
  // The signal carries no data, so the last applied view and texts are used again, now with the
  // new failed(). Before the first apply() there are no texts to show.
  connect(writer_, &ConsentWriter::outcome, this, [this] {
    if (l10n_)
      apply(state_, *l10n_);
  });
  ConsentWriter* writer = writer_;
  tag_ = new OrvaneTag(theme, QString(), mutedRole());
  // The switch asks; the session snapshot shows the result.
  switch_ = new ConsentSwitch(
      theme, true, false, [writer](bool granted) { writer->change(granted); }, QString());
  controls->addWidget(tag_, 0, Qt::AlignVCenter);
  controls->addWidget(switch_, 0, Qt::AlignVCenter);
  detail_ = new FailureDetail(theme);
  consentRow_->setDetailWidget(detail_);
  view_ = new OrvaneSecondaryButton(theme, QString(), [this] { openExplanation(); });
  explanationRow_ = new SettingRow(theme, QString(), view_);
  explanationRow_->setObjectName(QStringLiteral("personal-data-explanation"));
}

// Keeps copies of both arguments, because a write outcome and the explanation sheet need them
// after this call has returned.
void PersonalizationRows::apply(const ConsentView& view, const AppL10n& l10n) {
  state_ = view;
  l10n_ = l10n;
  const QString title = l10n.string(QStringLiteral("uiPersonalizedPolishing"));
  consentRow_->setTitle(title);
  detail_->setTexts(l10n.string(QStringLiteral("personalizationBenefitsDescription")),
                    l10n.string(QStringLiteral("uiSomethingWentWrong")), writer_->failed());
  tag_->setLabel(QStringLiteral("v") + view.policyVersion);
  // Sets the consent as the session holds it, not as it was last pressed, so after a failed write
  // the switch shows the stored value.
  switch_->setValue(view.contentCollection);
  // Signed out, the consent can be seen but not changed.
  switch_->setSwitchEnabled(view.signedIn);
  switch_->setLabel(title);
  explanationRow_->setTitle(l10n.string(QStringLiteral("uiHowYourDataIsUsed")));
  explanationRow_->setDetail(l10n.string(QStringLiteral("settingsPersonalDataDetail")));
  view_->setLabel(l10n.string(QStringLiteral("settingsViewButton")));
}

// Gives null before the first apply(). The texts are looked up once, when the sheet is built.
SettingsDialog* PersonalizationRows::openExplanation() {
  if (!l10n_)
    return nullptr;
  const AppL10n& l10n = *l10n_;
  QVBoxLayout* column = nullptr;
  QWidget* page = dialogColumn(column);
  page->setObjectName(QStringLiteral("personalization-data-sheet"));
  column->addWidget(new TextBlockView(theme_,
                                      l10n.string(QStringLiteral("uiPersonalizationDataExplained")),
                                      OrvaneTextRole::sheetTitleSmall, inkRole()));
  column->addWidget(new TextBlockView(
      theme_, l10n.string(QStringLiteral("uiAPlainAccountOfWhatGetsProcessedAndWhy")),
      OrvaneTextRole::rowDetail, mutedRole()));
  for (const ExplanationItem& item : kExplanationItems) {
    auto* block = new QVBoxLayout;
    block->setSpacing(4);
    block->addWidget(new TextBlockView(theme_, l10n.string(QString::fromLatin1(item.titleKey)),
                                       OrvaneTextRole::rowTitle, inkRole()));
    block->addWidget(new TextBlockView(theme_, l10n.string(QString::fromLatin1(item.bodyKey)),
                                       OrvaneTextRole::rowDetail, mutedRole()));
    column->addLayout(block);
  }
  // The action is empty for now: the button is part of the page, and the dialog it has to close is
  // made from that page below.
  auto* done = new OrvanePrimaryButton(theme_, l10n.string(QStringLiteral("uiDone")), {});
  done->setObjectName(QStringLiteral("sheet-done"));
  column->addLayout(buttonRow({done}));
  // The row serves only to find the window that the sheet covers, so it must already sit in the
  // settings page.
  SettingsDialog* dialog =
      SettingsDialog::open(theme_, *consentRow_, page, kExplanationMaxWidth, {});
  done->setOnPressed([dialog] { dialog->close(); });
  return dialog;
}

DataGroup::DataGroup(const Theme& theme, CoordinatorApi& coordinator, ConsentWrite write,
                     QWidget* parent)
    : ThemedWidget(theme, parent), coordinator_(coordinator) {
  setObjectName(QStringLiteral("settings-data"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  group_ = new SettingGroup(theme, QString());
  column->addWidget(group_);

  // There is nothing extra to do after a successful write here, so onSuccess is empty and only
  // outcome() follows.
  writer_ = new ConsentWriter(std::move(write), {}, this);
  ConsentWriter* writer = writer_;
  switch_ = new ConsentSwitch(
      theme, false, false, [writer](bool granted) { writer->change(granted); }, QString());
  connect(writer_, &ConsentWriter::outcome, this, [this] {
    if (l10n_)
      apply(view_, *l10n_);
  });
  auto* diagnostics = new SettingRow(theme, QString(), switch_);
  detail_ = new FailureDetail(theme);
  diagnostics->setDetailWidget(detail_);

  auto* buttons = new QWidget;
  auto* pair = new QHBoxLayout(buttons);
  pair->setContentsMargins(0, 0, 0, 0);
  pair->setSpacing(kTrailingGap);
  copy_ = new OrvaneSecondaryButton(theme, QString(), [this] {
    // The summary goes to the clipboard; nothing shows here.
    detach(coordinator_.copyDiagnostics(), privacyLog(),
           QStringLiteral("copying the diagnostics failed"));
  });
  export_ = new OrvaneSecondaryButton(theme, QString(), [this] {
    detach(exportBundle(coordinator_), privacyLog(),
           QStringLiteral("exporting the diagnostics failed"));
  });
  pair->addWidget(copy_);
  pair->addWidget(export_);
  auto* exporting = new SettingRow(theme, QString(), buttons);

  clear_ = new OrvaneSecondaryButton(theme, QString(), [this] { openClearConfirmation(); });
  clear_->setTextColor([](const OrvaneColors& c) { return c.danger; });
  auto* clearing = new SettingRow(theme, QString(), clear_);
  // The order is fixed: apply() and the row getters use 0 for diagnostics, 1 for exporting and 2
  // for clearing.
  rows_ = {diagnostics, exporting, clearing};
  for (SettingRow* row : rows_)
    group_->addRow(row);
}

void DataGroup::apply(const ConsentView& view, const AppL10n& l10n) {
  view_ = view;
  l10n_ = l10n;
  // The group was built with an empty title, and its heading is found by type. The result is used
  // unchecked, so SettingGroup must hold an Eyebrow even without a title.
  group_->findChild<Eyebrow*>()->setText(l10n.string(QStringLiteral("settingsGroupData")));
  const QString title = l10n.string(QStringLiteral("uiShareDiagnostics"));
  rows_[0]->setTitle(title);
  detail_->setTexts(l10n.string(QStringLiteral("telemetryDevicePrivacyDescription")),
                    l10n.string(QStringLiteral("uiSomethingWentWrong")), writer_->failed());
  switch_->setValue(view.diagnostics);
  switch_->setSwitchEnabled(view.signedIn);
  switch_->setLabel(title);
  rows_[1]->setTitle(l10n.string(QStringLiteral("settingsDiagnosticsTitle")));
  rows_[1]->setDetail(l10n.string(QStringLiteral("settingsDiagnosticsDetail")));
  copy_->setLabel(l10n.string(QStringLiteral("uiCopy")));
  export_->setLabel(l10n.string(QStringLiteral("settingsExportButton")));
  rows_[2]->setTitle(l10n.string(QStringLiteral("uiClearHistory")));
  rows_[2]->setDetail(l10n.string(QStringLiteral("settingsClearHistoryDetail")));
  clear_->setLabel(l10n.string(QStringLiteral("uiClear")));
}

// Builds the question with its count, opens it and only then gives the buttons their actions, as
// both need the dialog. Cancel and a press on the scrim close it and clear nothing.
SettingsDialog* DataGroup::openClearConfirmation() {
  if (!l10n_)
    return nullptr;
  const AppL10n& l10n = *l10n_;
  // The count at the press; the dialog keeps it even if records arrive meanwhile.
  const qsizetype count = coordinator_.state()->history.size();
  QVBoxLayout* column = nullptr;
  QWidget* page = dialogColumn(column);
  page->setObjectName(QStringLiteral("clear-history-confirmation"));
  column->addWidget(new TextBlockView(theme(), l10n.string(QStringLiteral("uiClearAllHistory")),
                                      OrvaneTextRole::sheetTitleSmall, inkRole()));
  auto* text =
      new TextBlockView(theme(),
                        l10n.lookup(QStringLiteral("uiThisRemovesDRecentTranscriptSFromOrvane"),
                                    {{QStringLiteral("recordCount"), qint64(count)}}),
                        OrvaneTextRole::rowDetail, mutedRole());
  text->setObjectName(QStringLiteral("clear-history-text"));
  column->addWidget(text);
  auto* cancel = new OrvaneSecondaryButton(theme(), l10n.string(QStringLiteral("uiCancel")), {});
  cancel->setObjectName(QStringLiteral("clear-history-cancel"));
  auto* confirm = new OrvanePrimaryButton(theme(), l10n.string(QStringLiteral("uiClear")), {});
  confirm->setObjectName(QStringLiteral("clear-history-confirm"));
  confirm->setFill([](const OrvaneColors& c) { return c.danger; });
  column->addLayout(buttonRow({cancel, confirm}));
  SettingsDialog* dialog = SettingsDialog::open(theme(), *this, page, kConfirmationMaxWidth, {});
  cancel->setOnPressed([dialog] { dialog->close(); });
  // The dialog is a child of the window and not of this group, so the action holds the coordinator
  // itself and does not reach it through `this`.
  CoordinatorApi& coordinator = coordinator_;
  confirm->setOnPressed([dialog, &coordinator] {
    // close() deletes the dialog later, from the event loop, so this handler can still finish. The
    // clearing then runs on without the dialog.
    dialog->close();
    detach(coordinator.clearHistory(), privacyLog(), QStringLiteral("clearing the history failed"));
  });
  return dialog;
}

}  // namespace orvane
