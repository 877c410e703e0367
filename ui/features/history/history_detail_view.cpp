/*
 * Shows one history record as a page with a header, a tab strip and a body for the selected tab. A
 * new record, tab, toggle, edit, language or live progress update changes member state and then
 * calls rebuild(), which refreshes labels and button actions and makes the body anew from that
 * state. The editor panel and the two MinutesTab widgets are made once and carried from body to
 * body, while other body widgets are deleted and made again. Speaker rows are added in batches as
 * the reader scrolls. Saving, revealing and exporting run as coroutines that check a QPointer to
 * the view after waiting, before they touch it.
 */
#include "ui/features/history/history_detail_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

#include "core/src/history/lumeth_stats.h"
#include "core/src/history/meeting_transcript_exporter.h"
#include "core/src/ports/app_paths.h"
#include "core/src/text/text_trimming.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "core/src/util/orvane_exception.h"
#include "core/src/util/without_answer.h"
#include "ui/features/history/history_copy.h"
#include "ui/features/history/history_panels.h"
#include "ui/features/history/minutes_tab.h"
#include "ui/features/history/transcript_export.h"
#include "ui/features/meeting/meeting_streaming_transcript_view.h"
#include "ui/kit/l10n/flow_l10n.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/texts/stored_errors.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/date_format.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/orvane_tab_strip.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/speaker_segment_row.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

// Sizes in pixels. The header gap also spaces the widgets in controlRow(), so changing it moves
// the buttons inside the body too.
constexpr int kHeaderButtonGap = 8;
constexpr int kToolGap = 8;
constexpr int kControlsGap = 12;
constexpr int kEditorMinHeight = 240;

Logger detailLog() {
  return Logger(QStringLiteral("orvane.ui.history"));
}

// An OrvaneException carries its message as a QString. Other exceptions offer only what(), whose
// bytes are read as UTF-8.
QString failureText(const std::exception& failure) {
  if (const auto* known = dynamic_cast<const OrvaneException*>(&failure))
    return known->message();
  return QString::fromUtf8(failure.what());
}

// A row with an optional leading widget at the start and the given widgets at the end.
QWidget* controlRow(QWidget* leading, const QList<QWidget*>& trailing) {
  // Made without a parent: the layout that the caller adds the row to takes it over, so a row that
  // is never added would leak.
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kHeaderButtonGap);
  if (leading)
    layout->addWidget(leading);
  // The stretch takes the free width, which keeps the trailing widgets at the far end even when
  // there is no leading one.
  layout->addStretch();
  for (QWidget* widget : trailing)
    layout->addWidget(widget);
  return row;
}

}  // namespace

// Builds the lasting frame of the page, then lets rebuild() fill it. Members are initialised in
// the order the class declares them, so record_ has to be declared before tab_, which is computed
// from it.
HistoryDetailView::HistoryDetailView(const Theme& theme, AppContext& context, HistoryRecord record,
                                     std::function<void()> back, QWidget* parent)
    : ConsolePage({}, parent),
      theme_(theme),
      context_(context),
      record_(std::move(record)),
      backAction_(std::move(back)),
      tab_(defaultTabFor(record_)) {
  setObjectName(QStringLiteral("history-detail"));
  baseText_ = record_.baseText();
  audioAvailable_ = audioFileAvailable(record_);
  markBodyShown();

  auto* top = new QWidget;
  auto* topColumn = new QVBoxLayout(top);
  topColumn->setContentsMargins(0, 0, 0, 0);
  topColumn->setSpacing(16);
  // Without a back action no button is made, which is why rebuild() tests back_ before setting its
  // texts.
  if (backAction_) {
    back_ = new OrvaneGhostButton(
        theme, {}, backAction_,
        OrvaneGhostButton::Options{false, false, QStringLiteral("chevron.left")}, top);
    back_->setObjectName(QStringLiteral("history-back"));
    topColumn->addWidget(back_, 0, Qt::AlignLeft);
  }
  auto* headerButtons = new QWidget;
  auto* headerRow = new QHBoxLayout(headerButtons);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->setSpacing(kHeaderButtonGap);
  // The header and tool buttons start with empty labels and no actions. rebuild() supplies both,
  // so that they follow the record and the language.
  audio_ = new OrvaneSecondaryButton(theme, {}, {}, headerButtons);
  audio_->setObjectName(QStringLiteral("history-audio"));
  audio_->setIcon(QStringLiteral("waveform"));
  copy_ = new OrvaneSecondaryButton(theme, {}, {}, headerButtons);
  copy_->setObjectName(QStringLiteral("history-copy"));
  copy_->setIcon(QStringLiteral("doc.on.doc"));
  headerRow->addWidget(audio_);
  headerRow->addWidget(copy_);
  PageStage::Options stage;
  stage.trailing = headerButtons;
  stage_ = new PageStage(theme, stage, top);
  topColumn->addWidget(stage_);
  addSection(top);

  tools_ = new QWidget;
  auto* toolRow = new QHBoxLayout(tools_);
  toolRow->setContentsMargins(0, 0, 0, 0);
  toolRow->setSpacing(kToolGap);
  export_ = new OrvaneGhostButton(
      theme, {}, {},
      OrvaneGhostButton::Options{false, false, QStringLiteral("square.and.arrow.up")}, tools_);
  export_->setObjectName(QStringLiteral("history-export"));
  retranscribe_ = new OrvaneGhostButton(
      theme, {}, {}, OrvaneGhostButton::Options{false, false, QStringLiteral("arrow.clockwise")},
      tools_);
  retranscribe_->setObjectName(QStringLiteral("history-retranscribe"));
  toolRow->addWidget(export_);
  toolRow->addWidget(retranscribe_);
  // The label callback reads record_ at the time it is called, so the labels fit the record shown
  // then and not the one the view was opened with.
  tabs_ = new OrvaneTabStrip<HistoryTab>(
      theme, historyTabsFor(record_), tab_,
      [this](const HistoryTab& tab) { return context_.l10n().string(tabLabelKey(record_, tab)); },
      [this](const HistoryTab& tab) { selectTab(tab); });
  tabs_->setObjectName(QStringLiteral("history-tabs"));
  tabs_->setTrailing(tools_);
  addSection(tabs_);

  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("history-body"));
  bodyColumn_ = new QVBoxLayout(body_);
  bodyColumn_->setContentsMargins(0, 0, 0, 0);
  bodyColumn_->setSpacing(0);
  // The panel and its editor live as long as the view. A rebuild in the middle of an edit
  // therefore keeps the draft, which is stored nowhere else.
  editorPanel_ = new HistoryPanel(theme, true, body_);
  editor_ = new QPlainTextEdit(editorPanel_);
  editor_->setObjectName(QStringLiteral("history-editor"));
  editor_->setFrameShape(QFrame::NoFrame);
  // The panel around it draws the surface and the accent outline.
  editor_->setStyleSheet(
      QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
  editor_->setMinimumHeight(kEditorMinHeight);
  editor_->setFont(theme.font(OrvaneTextRole::bodyReading));
  editorPanel_->column()->addWidget(editor_);
  editorPanel_->hide();
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] { onDraftChanged(); });
  summaryTab_ = new MinutesTab(
      theme, context, false, [this](bool open) { setOptionsOpen(open); }, body_);
  summaryTab_->hide();
  todosTab_ = new MinutesTab(
      theme, context, true, [this](bool open) { setOptionsOpen(open); }, body_);
  todosTab_->hide();
  addSection(body_);

  // Reaching the end of the page adds more speaker rows. On tabs without a speaker panel the call
  // does nothing.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildSegmentsInView(); });
  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this, [this] {
    // Live transcription progress is not part of the record: follow it here.
    if (record_.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing)
      rebuild();
  });
  // The page hands over an unchanged record when only the language changed.
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { rebuild(); });
  // Runs once below and again on each theme change. The editor outlives rebuilds, so without this
  // it would keep the colours it started with.
  const auto styleEditor = [this] {
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, theme_.colors().panel);
    palette.setColor(QPalette::Text, theme_.colors().ink);
    editor_->setPalette(palette);
  };
  styleEditor();
  connect(&theme, &Theme::changed, this, styleEditor);
  // Comes last because it uses the widgets created above.
  rebuild();
}

HistoryDetailView::~HistoryDetailView() = default;

// Gives the tab strip its own keys for two of the titles and passes the other keys through
// unchanged.
QString HistoryDetailView::tabLabelKey(const HistoryRecord& record, HistoryTab tab) {
  const QString key = tabTitleKey(record, tab);
  if (key == QStringLiteral("uiPolished"))
    return QStringLiteral("historyTabPolished");
  if (key == QStringLiteral("uiTranscript"))
    return QStringLiteral("historyTabTranscript");
  return key;
}

// The status is tested before the kind of record, so a transcribing or failed record shows that
// state in place of its counts. A finished meeting with 12 segments by three speakers gets the
// date and time, then the segment count 12 and the speaker count 3.
QString HistoryDetailView::headerSubtitle(const HistoryRecord& record, const AppL10n& l10n,
                                          const QString& localeName,
                                          const StatsLocalization& stats) {
  const QString recordedAt = formatDate(record.createdAt, DatePattern::yMMMd, localeName) + u' ' +
                             formatDate(record.createdAt, DatePattern::jm, localeName);
  const LocalizedArgs at{{QStringLiteral("recordedAt"), recordedAt}};
  // A dictation is transcribing or failed only when its recognition failed and was kept.
  if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing)
    return l10n.lookup(QStringLiteral("ui1Transcribing"), at);
  if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::failed)
    return l10n.lookup(QStringLiteral("ui1TranscriptionFailed"), at);
  if (!record.isMeeting())
    return l10n.lookup(QStringLiteral("ui12DWords"),
                       {{QStringLiteral("recordedAt"), recordedAt},
                        {QStringLiteral("wordCount"),
                         LumethStats::wordCount(LumethStats::bestText(record, stats))}});
  // Without segments both counts would be zero, so a meeting that has only plain text gets a
  // subtitle without them.
  if (record.segments.isEmpty())
    return l10n.lookup(QStringLiteral("ui1Transcript"), at);
  return recordedAt + QStringLiteral(" · ") +
         l10n.lookup(QStringLiteral("segmentsCount"),
                     {{QStringLiteral("count"), qint64(record.segments.size())}}) +
         QStringLiteral(" · ") +
         l10n.lookup(QStringLiteral("speakersCount"),
                     {{QStringLiteral("count"), qint64(speakerCount(record))}});
}

// Asks the file system, so the answer is kept in audioAvailable_ rather than looked up on each
// rebuild. It is refreshed when the record or its path changes, before a retry and after a failed
// reveal. A directory at the path counts as unavailable.
bool HistoryDetailView::audioFileAvailable(const HistoryRecord& record) {
  if (record.audioFilePath.isEmpty())
    return false;
  const QFileInfo file(record.audioFilePath);
  return file.isFile() && file.isReadable();
}

// An equal record changes nothing. A different id resets the tab, the toggle, the edit and the row
// count. The same id with new content keeps the tab and the toggle, and drops an open draft only
// when the base text has changed.
void HistoryDetailView::setRecord(HistoryRecord record) {
  // The page hands over the shown record on every change of any record.
  if (record == record_)
    return;
  const bool otherRecord = record.id != record_.id;
  // Compares with the old path, so it has to run before record_ is replaced.
  if (otherRecord || record.audioFilePath != record_.audioFilePath)
    audioAvailable_ = audioFileAvailable(record);
  if (otherRecord) {
    tab_ = defaultTabFor(record);
    rememberedChoice_.reset();
    // The old draft may still sit in the hidden editor. That does no harm, since startEditing()
    // overwrites it before the editor is shown again.
    editing_ = false;
    latency_.reset();
    baseText_ = record.baseText();
    optionsOpen_ = false;
    record_ = std::move(record);
    // rebuildBody() takes this as the number of rows the reader had reached while the old speaker
    // panel still exists. Zero makes the new record start with one batch.
    segmentsBuilt_ = 0;
    markBodyShown();
    rebuild();
    return;
  }
  // A draft corrects the base text, so it ends when that text changes underneath it. Other
  // updates, such as a new title or status, leave the draft open.
  if (record.baseText() != baseText_) {
    baseText_ = record.baseText();
    if (editing_) {
      editing_ = false;
      latency_.reset();
      const QSignalBlocker quiet(editor_);
      editor_->clear();
    }
    markBodyShown();
  }
  // A reader who had every speaker row keeps having every row as the transcript grows.
  if (segmentsBuilt_ == record_.segments.size())
    segmentsBuilt_ = record.segments.size();
  // Open options close once the minutes are being generated or are completed. Any other status
  // leaves them as they were.
  if (optionsOpen_ && (record.meetingMinutesStatus == MeetingMinutesStatus::generating ||
                       record.meetingMinutesStatus == MeetingMinutesStatus::completed))
    optionsOpen_ = false;
  // The old record is replaced only here because the checks above compare against it. With 40 of
  // 40 rows built and 55 segments in the new record, the row count has become 55; with 30 of 40
  // built it stays 30.
  record_ = std::move(record);
  rebuild();
}

TabStripControl* HistoryDetailView::tabStrip() const {
  return tabs_;
}

// Null when neither the summary nor the to-do tab is selected, so callers have to check.
MinutesTab* HistoryDetailView::minutesTab() const {
  const HistoryTab tab = selectedTab();
  if (tab == HistoryTab::summary)
    return summaryTab_;
  if (tab == HistoryTab::todos)
    return todosTab_;
  return nullptr;
}

// The tab kept in tab_ may be missing from the record's current list, and then the first one is
// used. tab_ itself is not changed, so the earlier choice returns if the list offers it again. The
// list must not be empty, since first() needs an element.
HistoryTab HistoryDetailView::selectedTab() const {
  const QList<HistoryTab> tabs = historyTabsFor(record_);
  return tabs.contains(tab_) ? tab_ : tabs.first();
}

void HistoryDetailView::selectTab(HistoryTab tab) {
  if (tab == tab_)
    return;
  tab_ = tab;
  // Switching tabs shows a new body and restarts the latency clock. During an edit the clock keeps
  // its start, because the draft belongs to the body shown before.
  if (!editing_)
    markBodyShown();
  rebuild();
}

// Sets the start point for latency_. A body shown at 1000 ms whose text is first changed at 4500
// ms gives a latency of 3500 ms.
void HistoryDetailView::markBodyShown() {
  bodyShownAt_ = context_.clock().monotonic();
}

// Null when the last rebuild found no progress for this record. The pointer leads to a member that
// the next rebuild() overwrites, so use it at once and do not store it.
const MeetingTranscriptionProgress* HistoryDetailView::progress() const {
  return hasProgress_ ? &progressCopy_ : nullptr;
}

bool HistoryDetailView::plainText() const {
  return showsPlainTextBody(record_, editing_, rememberedChoice_);
}

// Brings the whole page in line with the members and may be called at any time after construction.
// Progress is fetched first because both the copy button and the body read it through progress().
void HistoryDetailView::rebuild() {
  const AppL10n l10n = context_.l10n();
  const QString localeName = l10n.localizations().canonicalLocale();
  const MeetingTranscriptionProgressMap& progressMap =
      context_.coordinatorState().state()->meetingTranscriptionProgress.get();
  hasProgress_ = progressMap.contains(record_.id);
  // A copy, so progress() does not depend on the coordinator's map between rebuilds. Without an
  // entry it is reset, which drops the text of an earlier run.
  progressCopy_ = hasProgress_ ? progressMap.value(record_.id) : MeetingTranscriptionProgress{};

  if (back_) {
    back_->setLabel(l10n.string(QStringLiteral("navHistory")));
    back_->setToolTip(l10n.string(QStringLiteral("uiBackToHistory")));
  }
  stage_->setTitle(l10n.recordTitle(record_.displayTitle()));
  stage_->setSubtitle(headerSubtitle(record_, l10n, localeName, flowStats(l10n)));
  audio_->setLabel(l10n.string(QStringLiteral("uiAudio")));
  audio_->setToolTip(l10n.string(QStringLiteral("uiShowAudioFile")));
  // The condition is evaluated here and not on the press. A change in audioAvailable_ therefore
  // reaches the button only through another rebuild().
  audio_->setOnPressed(onlyWhen(audioAvailable_, [this] { revealAudio(); }));

  const HistoryTab tab = selectedTab();
  tabs_->setTabs(historyTabsFor(record_), tab);
  // A kept failed dictation is transcribed again from its text tab.
  const bool keptDictation = !record_.isMeeting() && keptDictationStatus(record_);
  tools_->setVisible(tab == HistoryTab::transcript ||
                     (keptDictation && tab == HistoryTab::polished));
  // A kept dictation shows the same tool row, but only with the retranscribe button, since the
  // export is for meetings.
  export_->setVisible(record_.isMeeting());
  export_->setLabel(l10n.string(QStringLiteral("uiExportTXT")));
  export_->setToolTip(l10n.string(QStringLiteral("uiExportTimestampedSpeakerTranscript")));
  export_->setOnPressed(onlyWhen(canExportTranscript(record_), [this] { exportTranscript(); }));
  retranscribe_->setLabel(l10n.string(QStringLiteral("uiRetranscribe")));
  // The first reason that applies wins: an open edit, then an unreadable recording, and only then
  // the usual hint for a meeting or a dictation.
  retranscribe_->setToolTip(
      l10n.string(editing_              ? QStringLiteral("uiSaveOrCancelYourCorrectionFirst")
                  : !audioAvailable_    ? QStringLiteral("errorAudioRead")
                  : record_.isMeeting() ? QStringLiteral("uiRetryMeetingTranscription")
                                        : QStringLiteral("uiRetryTranscript")));
  // Without a readable recording a retry could only fail.
  const bool canRetry = canRetranscribe(record_, editing_) && audioAvailable_ &&
                        (record_.isMeeting() ||
                         record_.meetingTranscriptionStatus == MeetingTranscriptionStatus::failed);
  // A dictation must also have failed, so it cannot be retried while it is transcribing. A meeting
  // depends on canRetranscribe() and the recording alone.
  retranscribe_->setOnPressed(onlyWhen(canRetry, [this] { retranscribe(); }));

  copy_->setLabel(l10n.string(copyTitleKeyForTab(record_, tab)));
  // Uses the same text and the same trimming as copyCurrentTab(), so the button is live just when
  // a press would copy something. Text made only of whitespace counts as nothing.
  copy_->setOnPressed(onlyWhen(
      !trimWhitespaceAndNewlines(detailCopyText(record_, tab, plainText(), progress())).isEmpty(),
      [this] { copyCurrentTab(); }));
  rebuildBody();
}

void HistoryDetailView::retranscribe() {
  // The recording may have gone since the view looked.
  audioAvailable_ = audioFileAvailable(record_);
  // The rebuild takes the action off the button and switches its tooltip to the audio read error.
  if (!audioAvailable_) {
    rebuild();
    return;
  }
  // Meetings and dictations are retried through separate coordinator calls. Nothing is updated
  // here: the new status arrives later through setRecord() or the coordinator's state signal.
  CoordinatorApi& coordinator = context_.coordinator();
  detach(withoutAnswer(record_.isMeeting() ? coordinator.retryMeetingTranscription(record_.id)
                                           : coordinator.retryDictationTranscription(record_.id)),
         detailLog(), QStringLiteral("retranscribing failed"));
}

// Empties the body's layout. takeAt() hands over the item, which is deleted here, but the widget
// it held is not part of it and needs its own treatment. Spacing items hold no widget and are done
// at that point.
void HistoryDetailView::clearBody() {
  while (QLayoutItem* item = bodyColumn_->takeAt(0)) {
    QWidget* widget = item->widget();
    delete item;
    if (!widget)
      continue;
    // These two are created only in the constructor, so they are hidden for later use and not
    // deleted.
    if (widget == summaryTab_ || widget == todosTab_) {
      widget->hide();
      continue;
    }
    // The editor panel lives on inside whatever body held it.
    if (editorPanel_->parentWidget() != body_) {
      // Deleting a widget deletes its children too. Without the move back to body_, the editor and
      // the draft in it would go with the old body.
      editorPanel_->hide();
      editorPanel_->setParent(body_);
    }
    delete widget;
  }
}

// The number of rows reached has to be read before clearBody() deletes the speaker panel.
void HistoryDetailView::rebuildBody() {
  // A rebuilt speaker panel gets as many rows as the reader had reached, so the page keeps its
  // height and its scroll place.
  const qsizetype reached = segmentPanel_ ? segmentsBuilt_ : 0;
  clearBody();
  const AppL10n l10n = context_.l10n();
  // Placed above the tab's content whichever tab is selected. A null note adds no gap either.
  if (QWidget* note = retryFailureNote()) {
    bodyColumn_->addWidget(note);
    bodyColumn_->addSpacing(kControlsGap);
  }
  switch (selectedTab()) {
    case HistoryTab::polished:
      // A kept dictation has a status card in place of its text. Otherwise the text is shown
      // without edit controls, since false is passed for editingOffered; corrections start from
      // the transcript tab.
      if (QWidget* status = keptDictationBody())
        bodyColumn_->addWidget(status);
      else
        bodyColumn_->addWidget(editableBody(false, nullptr));
      break;
    case HistoryTab::transcript:
      bodyColumn_->addWidget(transcriptBody(reached));
      break;
    case HistoryTab::summary:
      // This show() hands over the record and the state of the options. Visibility is set
      // separately below because clearBody() has hidden the widget.
      summaryTab_->show(record_, optionsOpen_);
      bodyColumn_->addWidget(summaryTab_);
      summaryTab_->setVisible(true);
      break;
    case HistoryTab::todos:
      todosTab_->show(record_, optionsOpen_);
      bodyColumn_->addWidget(todosTab_);
      todosTab_->setVisible(true);
      break;
    case HistoryTab::raw:
      bodyColumn_->addWidget(new ReadOnlyBody(theme_, record_.rawTranscript,
                                              l10n.string(QStringLiteral("uiNoContentAvailable"))));
      break;
  }
}

// Looks only at the status, which meetings share, so callers have to test isMeeting() themselves.
bool HistoryDetailView::keptDictationStatus(const HistoryRecord& record) {
  return record.meetingTranscriptionStatus == MeetingTranscriptionStatus::failed ||
         record.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing;
}

// Null tells rebuildBody() to show the text as usual. The card for a running transcription is told
// apart from the failure card by its last argument, true against false.
QWidget* HistoryDetailView::keptDictationBody() {
  if (record_.isMeeting() || !keptDictationStatus(record_))
    return nullptr;
  const AppL10n l10n = context_.l10n();
  if (record_.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing)
    return new StatusCard(theme_, context_.motion(),
                          l10n.string(QStringLiteral("uiTranscribingSpeech")),
                          l10n.string(QStringLiteral("uiTranscribingInBackground")), true);
  const StoredErrorLookup lookup = storedErrorLookup(l10n);
  const QString error = resolveStoredError(record_.meetingTranscriptionError, lookup);
  return new StatusCard(
      theme_, context_.motion(), l10n.string(QStringLiteral("uiTranscriptionFailed")),
      error.isEmpty() ? l10n.string(QStringLiteral("uiTranscriptionFailedTryAgainLater")) : error,
      false);
}

// Null unless an earlier transcript was kept after a failed retry. The card then puts the error
// first and the remark about the kept transcript on the next line.
QWidget* HistoryDetailView::retryFailureNote() {
  if (!keptTranscriptAfterFailure(record_))
    return nullptr;
  const AppL10n l10n = context_.l10n();
  const QString error =
      resolveStoredError(record_.meetingTranscriptionError, storedErrorLookup(l10n));
  auto* note = new StatusCard(
      theme_, context_.motion(), l10n.string(QStringLiteral("uiRetranscriptionFailed")),
      error + u'\n' + l10n.string(QStringLiteral("meetingEarlierTranscriptKept")), false);
  note->setObjectName(QStringLiteral("history-retry-failure"));
  return note;
}

// Null without segments and during an edit: in both cases showsPlainTextBody() ignores the
// remembered choice, so a toggle would have no effect. The label and icon name the view a press
// leads to, not the one on show.
QWidget* HistoryDetailView::toggleButton() {
  if (record_.segments.isEmpty() || editing_)
    return nullptr;
  const AppL10n l10n = context_.l10n();
  const bool plain = plainText();
  auto* toggle = new OrvaneSecondaryButton(
      theme_, l10n.string(plain ? QStringLiteral("uiSpeakers") : QStringLiteral("uiPlainText")),
      [this] { toggleTranscriptView(); });
  toggle->setObjectName(QStringLiteral("history-view-toggle"));
  toggle->setIcon(plain ? QStringLiteral("person.2.wave.2") : QStringLiteral("text.alignleft"));
  toggle->setToolTip(l10n.string(QStringLiteral("uiSwitchBetweenSpeakerSegmentsAndPlainText")));
  return toggle;
}

// Builds the plain-text body. When editing is offered, the control row holds either Edit or Cancel
// with Save, depending on editing_. A leading widget shares that row, and without any controls the
// row and its gap are left out.
QWidget* HistoryDetailView::editableBody(bool editingOffered, QWidget* leading) {
  const AppL10n l10n = context_.l10n();
  const QString baseline = record_.displayText();
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QList<QWidget*> controls;
  if (editingOffered && !editing_) {
    auto* edit =
        new OrvaneSecondaryButton(theme_, l10n.string(QStringLiteral("uiEdit")),
                                  onlyWhen(!baseline.isEmpty(), [this] { startEditing(); }));
    edit->setObjectName(QStringLiteral("history-edit"));
    edit->setIcon(QStringLiteral("pencil"));
    edit->setToolTip(l10n.string(QStringLiteral("uiCorrectThisTranscript")));
    edit_ = edit;
    controls << edit;
  } else if (editingOffered) {
    auto* cancel = new OrvaneGhostButton(
        theme_, l10n.string(QStringLiteral("uiCancel")), [this] { cancelEditing(); },
        OrvaneGhostButton::Options{});
    cancel->setObjectName(QStringLiteral("history-cancel-edit"));
    auto* save =
        new OrvanePrimaryButton(theme_, l10n.string(QStringLiteral("uiSaveCorrection")), {});
    save->setObjectName(QStringLiteral("history-save"));
    save->setToolTip(l10n.string(QStringLiteral("uiSaveYourCorrectionAndUploadIt")));
    save_ = save;
    // The Save button is made without an action. This call gives it one if the draft already
    // differs, which matters when a rebuild happens in the middle of an edit.
    followDraft();
    controls << cancel << save;
  }
  if (leading || !controls.isEmpty()) {
    column->addWidget(controlRow(leading, controls));
    column->addSpacing(kControlsGap);
  }
  if (editing_ && editingOffered) {
    editorPanel_->setParent(box);
    column->addWidget(editorPanel_);
    // setParent() hides a widget, so the panel has to be shown again after each move.
    editorPanel_->show();
  } else {
    column->addWidget(
        new ReadOnlyBody(theme_, baseline, l10n.string(QStringLiteral("uiNoContentAvailable"))));
  }
  // Shown below both the editor and the read-only text whenever the record has an edit.
  if (const std::optional<ContentEditRevision> edit = record_.latestEdit()) {
    auto* note = new TextBlockView(
        theme_,
        l10n.lookup(QStringLiteral("uiYourCorrectionRevision1D"),
                    {{QStringLiteral("revisionNumber"), edit->revision}}),
        OrvaneTextRole::rowDetail, [](const OrvaneColors& c) { return c.inkTertiary; });
    note->setObjectName(QStringLiteral("history-revision"));
    column->addSpacing(kControlsGap);
    column->addWidget(note);
    revision_ = note;
  }
  return box;
}

// While a meeting is transcribing or after it failed, a status or the live text stands in for the
// transcript, under the toggle if there are segments. Otherwise plainText() decides between the
// editable text and speaker rows. The argument is the number of rows the previous panel had built.
QWidget* HistoryDetailView::transcriptBody(qsizetype reached) {
  const AppL10n l10n = context_.l10n();
  const StoredErrorLookup lookup = storedErrorLookup(l10n);
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto addToggleRow = [&] {
    if (QWidget* toggle = toggleButton()) {
      column->addWidget(controlRow(toggle, {}));
      column->addSpacing(kControlsGap);
    }
  };
  switch (record_.meetingTranscriptionStatus) {
    case MeetingTranscriptionStatus::failed: {
      addToggleRow();
      const QString error = resolveStoredError(record_.meetingTranscriptionError, lookup);
      column->addWidget(new StatusCard(
          theme_, context_.motion(), l10n.string(QStringLiteral("uiMeetingTranscriptionFailed")),
          error.isEmpty() ? l10n.string(QStringLiteral("uiTranscriptionFailedTryAgainLater"))
                          : error,
          false));
      return box;
    }
    case MeetingTranscriptionStatus::transcribing:
      addToggleRow();
      // Live text appears as soon as the coordinator has progress for this record. Until then a
      // waiting card is shown.
      if (const MeetingTranscriptionProgress* live = progress()) {
        auto* view = new MeetingStreamingTranscriptView(theme_, context_.motion());
        view->setObjectName(QStringLiteral("history-live-transcript"));
        view->setProgress(*live, l10n);
        column->addWidget(view);
      } else {
        column->addWidget(new StatusCard(
            theme_, context_.motion(),
            l10n.string(QStringLiteral("uiMeetingTranscriptionInProgress")),
            l10n.string(QStringLiteral("meetingBackgroundTranscriptionHint")), true));
      }
      return box;
    default:
      break;
  }
  // The toggle goes in as the leading widget, so it shares one row with the edit controls and
  // addToggleRow() is not used here.
  if (plainText()) {
    column->addWidget(editableBody(true, toggleButton()));
    return box;
  }
  addToggleRow();
  auto* panel = new HistoryPanel(theme_);
  panel->setObjectName(QStringLiteral("history-segments"));
  segmentPanel_ = panel;
  // Both members must be set before rows are appended: appendSegmentRows() returns at once without
  // a panel and continues from this count.
  segmentsBuilt_ = 0;
  // Restores at least the rows already reached, or a first batch if that is more.
  // appendSegmentRows() caps the number at the length of the transcript.
  appendSegmentRows(std::max(reached, kSegmentBatch));
  column->addWidget(panel);
  return box;
}

// Adds a batch once the scroll position is within kSegmentPrefetchPixels of the end, so new rows
// are there before the reader arrives. The added height moves the end further down.
void HistoryDetailView::buildSegmentsInView() {
  const QScrollBar* bar = verticalScrollBar();
  if (segmentPanel_ && segmentsBuilt_ < record_.segments.size() &&
      bar->value() + kSegmentPrefetchPixels >= bar->maximum())
    appendSegmentRows(kSegmentBatch);
}

// Adds up to count rows after those already built. With 100 segments, 90 built and a count of 30,
// the end is capped at 100 and rows 90 to 99 are added. The segments must match the ones already
// shown, since earlier rows are not touched.
void HistoryDetailView::appendSegmentRows(qsizetype count) {
  if (!segmentPanel_)
    return;
  const AppL10n l10n = context_.l10n();
  const qsizetype end = std::min(record_.segments.size(), segmentsBuilt_ + count);
  if (end <= segmentsBuilt_)
    return;
  // The rows go into a block of their own that shows as a whole: a row shown inside the
  // visible panel would lay out the whole panel again, every row before it included. A hidden
  // panel shows the block with itself.
  auto* block = new QWidget(segmentPanel_);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (qsizetype i = segmentsBuilt_; i < end; ++i) {
    const SpeakerSegment& segment = record_.segments[i];
    // The last argument is false only for the final segment of the whole transcript. The last row
    // of a batch still gets true, because later rows will follow it.
    column->addWidget(new SpeakerSegmentRow(theme_, segment, l10n.speakerLabel(segment.speakerId),
                                            i + 1 < record_.segments.size()));
  }
  segmentPanel_->column()->addWidget(block);
  if (segmentPanel_->isVisible())
    block->show();
  segmentsBuilt_ = end;
}

// editing_ is set before the rebuild because the body, the toggle and the retry button all depend
// on it. Clearing latency_ lets this edit measure its own time.
void HistoryDetailView::startEditing() {
  editing_ = true;
  latency_.reset();
  {
    // Loading the text is not a change by the user, so the signal must not reach onDraftChanged(),
    // where editing_ is already true.
    const QSignalBlocker quiet(editor_);
    editor_->setPlainText(record_.displayText());
  }
  rebuild();
  // Only after the rebuild is the editor in a visible body and able to take the focus.
  editor_->setFocus();
}

// Discards the draft. The toggle's choice is left alone, so the view returns to the state it had
// before the edit.
void HistoryDetailView::cancelEditing() {
  editing_ = false;
  latency_.reset();
  {
    const QSignalBlocker quiet(editor_);
    editor_->clear();
  }
  rebuild();
}

void HistoryDetailView::onDraftChanged() {
  if (!editing_)
    return;
  const QString draft = editor_->toPlainText();
  // Measured once per edit, at the first change that counts as unsaved. Later typing does not move
  // it, and undoing the change does not clear it.
  if (!latency_ && hasUnsavedChange(record_.displayText(), draft))
    latency_ = context_.clock().monotonic() - bodyShownAt_;
  followDraft();
}

// Gives the Save button its action only while the draft differs from the shown text, so typing the
// original text back turns it off. Called on each change of the draft and when the button is made;
// outside an edit there may be no button.
void HistoryDetailView::followDraft() {
  if (save_)
    save_->setOnPressed(onlyWhen(hasUnsavedChange(record_.displayText(), editor_->toPlainText()),
                                 [this] { save(); }));
}

// The latency, id and text are passed as values, because the view may show another record or be
// gone before the answer comes.
void HistoryDetailView::save() {
  if (!editing_)
    return;
  detach(runSave(this, &context_.coordinator(), latency_, record_.id, editor_->toPlainText()),
         detailLog(), QStringLiteral("saving a correction failed"));
}

// Stores the correction and then ends the edit. Until the wait is over it works only from its
// parameters; the view is reached through self, which turns null when the view is destroyed.
QCoro::Task<void> HistoryDetailView::runSave(QPointer<HistoryDetailView> self,
                                             CoordinatorApi* coordinator,
                                             std::optional<std::chrono::microseconds> latency,
                                             QString id, QString text) {
  auto recording = coordinator->recordUserEdit(latency, std::move(id), std::move(text));
  const bool stored = co_await recording;
  if (!self)
    co_return;
  // The edit ends whichever answer comes back, but only a stored correction also switches the view
  // to plain text. If the wait throws, these lines are not reached and the edit stays open.
  self->editing_ = false;
  self->latency_.reset();
  if (stored)
    self->rememberedChoice_ = false;  // keep the corrected plain text in view
  self->rebuild();
}

// One assignment flips the view because the two values have opposite senses. From plain text,
// plainText() is true, and a remembered true asks for segments; from segments, false asks for
// plain text.
void HistoryDetailView::toggleTranscriptView() {
  rememberedChoice_ = plainText();
  rebuild();
}

void HistoryDetailView::copyCurrentTab() {
  const QString text = detailCopyText(record_, selectedTab(), plainText(), progress());
  // The text is worked out again at the press and may have become empty since the last rebuild, so
  // it is checked again.
  if (trimWhitespaceAndNewlines(text).isEmpty())
    return;
  detach(withoutAnswer(context_.coordinator().copy(text)), detailLog(),
         QStringLiteral("copying failed"));
}

void HistoryDetailView::revealAudio() {
  if (!audioAvailable_)
    return;
  detach(runReveal(this, &context_, record_.audioFilePath), detailLog(),
         QStringLiteral("revealing the audio file failed"));
}

// Asks the file manager to show the recording and looks at the file again only if that failed. The
// context is used through a plain pointer, so it has to outlive the task.
QCoro::Task<void> HistoryDetailView::runReveal(QPointer<HistoryDetailView> self,
                                               AppContext* context, QString path) {
  bool failed = false;
  try {
    // The reveal function can be unset. Throwing sends that case down the same path as a reveal
    // that fails.
    if (!context->files().revealInFileManager)
      throw OrvaneException(QStringLiteral("no file manager"));
    auto revealing = context->files().revealInFileManager(path);
    co_await revealing;
  } catch (const std::exception&) {
    failed = true;
  }
  if (!failed || !self)
    co_return;
  // A file that vanished disables the button; no message.
  self->audioAvailable_ = audioFileAvailable(self->record_);
  self->rebuild();
}

// Exports the segments and not the displayed text, so a correction made in the editor is not part
// of the file. Text and name are fixed before the task starts.
void HistoryDetailView::exportTranscript() {
  const AppL10n l10n = context_.l10n();
  const QString text = MeetingTranscriptExporter::text(record_.segments);
  if (text.isEmpty()) {
    showAlert(l10n.string(QStringLiteral("uiThisMeetingHasNoTranscriptToExport")));
    return;
  }
  const QString name = MeetingTranscriptExporter::suggestedFilename(
      record_.createdAt, l10n.recordTitle(record_.displayTitle()));
  detach(runExport(this, &context_, name, text), detailLog(),
         QStringLiteral("exporting a transcript failed"));
}

// Runs to the end even if the view closes meanwhile, since only the failure message needs the
// view. The context is used after the waits without a check, so it has to outlive the task.
QCoro::Task<void> HistoryDetailView::runExport(QPointer<HistoryDetailView> self,
                                               AppContext* context, QString name, QString text) {
  std::optional<QString> failure;
  try {
    // Starting as unsupported gives an unset save function and one that reports unsupported the
    // same fallback: the file is written under the app data directory and revealed there. Any
    // other result ends without a message.
    SaveTextFileResult result = SaveTextFileResult::unsupported;
    if (context->files().saveTextFile) {
      auto saving = context->files().saveTextFile(name, text);
      result = co_await saving;
    }
    if (result == SaveTextFileResult::unsupported) {
      auto writing = writeExportedTranscript(context->appPaths().appDataDir(), name, text);
      const QString path = co_await writing;
      if (!context->files().revealInFileManager)
        throw OrvaneException(QStringLiteral("no file manager"));
      auto revealing = context->files().revealInFileManager(path);
      co_await revealing;
    }
  } catch (const std::exception& error) {
    failure = failureText(error);
  }
  // Success is silent. A failure is dropped too when the view that would show it has gone.
  if (!failure || !self)
    co_return;
  self->showAlert(context->l10n().string(QStringLiteral("uiExportFailed")) + QStringLiteral(": ") +
                  *failure);
}

// Called by both MinutesTab widgets. They share one flag, so options opened on the summary tab are
// also open on the to-do tab.
void HistoryDetailView::setOptionsOpen(bool open) {
  optionsOpen_ = open;
  rebuild();
}

void HistoryDetailView::showAlert(const QString& message) {
  alert_ = message;
  // Removes an earlier alert so that a second one does not stack on top. Deleting a null pointer
  // does nothing.
  delete alertSheet_;
  alertSheet_ = new ScrimSheet(theme_, {}, message, this);
  alertSheet_->setObjectName(QStringLiteral("history-alert"));
  auto* ok = new OrvanePrimaryButton(theme_, context_.l10n().string(QStringLiteral("uiOK")),
                                     [this] { dismissAlert(); });
  ok->setObjectName(QStringLiteral("history-alert-ok"));
  alertSheet_->addButton(ok);
  alertSheet_->show();
}

// Runs from the sheet's own OK button, so the sheet is deleted later and not at once: its button
// is still handling the press.
void HistoryDetailView::dismissAlert() {
  alert_.reset();
  if (alertSheet_)
    alertSheet_->deleteLater();
}

OrvanePrimaryButton* HistoryDetailView::saveButton() const {
  return save_;
}

ScrimSheet* HistoryDetailView::alert() const {
  return alertSheet_;
}

}  // namespace orvane
