/*
 * Shows the history feed as a searchable, filterable list of day groups, and swaps in the view of
 * one record or one agent answer. Changes of coordinator state, answers, language, search and
 * filter end in refresh(), which picks the view: a selected answer first, then the opened record,
 * else the list. For the list, rebuildList() filters and groups the feed, and buildGroupsInView()
 * makes rows only as far as the scroll position needs. feedItems() caches the merged feed until
 * the history changes or feedStale_ is set.
 */
#include "ui/features/history/history_page.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/src/agent/agent_answer_controller.h"
#include "core/src/history/lumeth_stats.h"
#include "core/src/text/text_trimming.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "core/src/util/without_answer.h"
#include "ui/features/agent/answer_detail_view.h"
#include "ui/features/history/history_copy.h"
#include "ui/features/history/history_detail_view.h"
#include "ui/features/history/history_panels.h"
#include "ui/features/tasks/memo_search_field.h"
#include "ui/kit/l10n/flow_l10n.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/texts/stored_errors.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/console_page.h"
#include "ui/kit/widgets/date_format.h"
#include "ui/kit/widgets/history_row.h"
#include "ui/kit/widgets/menu_popup.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/orvane_segmented.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

constexpr int kSearchToFilterGap = 12;
constexpr int kSectionGap = 24;
constexpr int kGroupGap = 28;
constexpr int kEyebrowGap = 10;
constexpr int kEmptyHeight = 220;
// Used for the chevron as well, so an answer's trailing mark keeps its size when the answer stops
// running.
constexpr int kSpinnerSize = 16;
// Dynamic property that holds the item's key on its row; eventFilter() reads the record's id back
// from it.
const char* const kRowKey = "historyKey";

Logger pageLog() {
  return Logger(QStringLiteral("orvane.ui.history"));
}

// The mark at the end of an answer row: a still ring while it runs, else a chevron.
QWidget* answerMark(const Theme& theme, bool running) {
  if (running) {
    auto* ring = new SymbolIcon(
        theme, QStringLiteral("arrow.clockwise"), kSpinnerSize,
        [](const OrvaneColors& c) { return c.inkMuted; }, SymbolWeight::regular);
    ring->setObjectName(QStringLiteral("history-answer-spinner"));
    return ring;
  }
  auto* chevron = new SymbolIcon(
      theme, QStringLiteral("chevron.right"), kSpinnerSize,
      [](const OrvaneColors& c) { return c.inkTertiary; }, SymbolWeight::regular);
  chevron->setObjectName(QStringLiteral("history-answer-chevron"));
  return chevron;
}

}  // namespace

// Builds the fixed parts of the list once, with empty texts. applyTexts() fills in those that
// depend on the language, and it runs before the first refresh() because it also drops all rows.
HistoryPage::HistoryPage(const Theme& theme, AppContext& context, QWidget* parent)
    : QWidget(parent), theme_(theme), context_(context) {
  setObjectName(QStringLiteral("page-history"));
  // The list, the record view and the answer view share this layout, which shows one of them at a
  // time.
  stack_ = new QStackedLayout(this);

  auto* listPage = new ConsolePage;
  listPage->setObjectName(QStringLiteral("history-list"));
  list_ = listPage;
  auto* header = new QWidget;
  header_ = header;
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(0, 0, 0, 0);
  headerColumn->setSpacing(0);
  count_ = new TextBlockView(theme, {}, OrvaneTextRole::metaMono,
                             [](const OrvaneColors& c) { return c.inkTertiary; });
  count_->setObjectName(QStringLiteral("history-count"));
  PageStage::Options stage;
  stage.trailing = count_;
  stage_ = new PageStage(theme, stage, header);
  headerColumn->addWidget(stage_);
  headerColumn->addSpacing(kSectionGap);
  search_ = new MemoSearchField(theme, header);
  search_->setObjectName(QStringLiteral("history-search"));
  search_->setFocusOutline(true);
  connect(search_, &MemoSearchField::edited, this,
          [this](const QString& text) { setSearch(text); });
  headerColumn->addWidget(search_);
  headerColumn->addSpacing(kSearchToFilterGap);
  QList<HistoryFilter> filters;
  for (const HistoryFilterInfo& info : historyFilters())
    filters.append(info.value);
  filterControl_ = new OrvaneSegmented<HistoryFilter>(
      theme, filters, filter_,
      [this](const HistoryFilter& filter) {
        // Looked up when the label is asked for, not stored here, so it follows a change of
        // language.
        return context_.l10n().string(historyFilterInfo(filter).labelKey);
      },
      [this](const HistoryFilter& filter) { setFilter(filter); },
      [](const HistoryFilter& filter) { return historyFilterInfo(filter).symbol; }, header);
  filterControl_->setObjectName(QStringLiteral("history-filter"));
  // Equal segments, at least this wide together, wider where a language's labels need it.
  filterControl_->setFixedControlWidth(kFilterWidth);
  filterControl_->setCompact(true);
  headerColumn->addWidget(filterControl_, 0, Qt::AlignLeft);
  // The top margin belongs to this box, so hiding the box removes the gap together with the text.
  storageErrorBox_ = new QWidget(header);
  auto* storageColumn = new QVBoxLayout(storageErrorBox_);
  storageColumn->setContentsMargins(0, 12, 0, 0);
  storageError_ = new TextBlockView(
      theme, {}, OrvaneTextRole::rowDetail, [](const OrvaneColors& c) { return c.danger; },
      storageErrorBox_);
  storageError_->setObjectName(QStringLiteral("history-storage-error"));
  storageColumn->addWidget(storageError_);
  headerColumn->addWidget(storageErrorBox_);
  listPage->addSection(header);

  auto* groups = new QWidget;
  groups->setObjectName(QStringLiteral("history-groups"));
  groupsColumn_ = new QVBoxLayout(groups);
  groupsColumn_->setContentsMargins(0, 0, 0, 0);
  groupsColumn_->setSpacing(kGroupGap);
  listPage->addSection(groups);

  empty_ = new QWidget;
  empty_->setObjectName(QStringLiteral("history-empty"));
  empty_->setFixedHeight(kEmptyHeight);
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->addStretch();
  emptyTitle_ = new TextBlockView(
      theme, {}, OrvaneTextRole::rowTitle, [](const OrvaneColors& c) { return c.ink; }, empty_);
  emptyTitle_->setAlignment(Qt::AlignHCenter);
  emptyHint_ = new TextBlockView(
      theme, {}, OrvaneTextRole::rowDetail, [](const OrvaneColors& c) { return c.inkMuted; },
      empty_);
  emptyHint_->setAlignment(Qt::AlignHCenter);
  emptyColumn->addWidget(emptyTitle_);
  emptyColumn->addSpacing(4);
  emptyColumn->addWidget(emptyHint_);
  emptyColumn->addStretch();
  listPage->addSection(empty_);
  stack_->addWidget(list_);
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { buildGroupsInView(); });

  // A record selected elsewhere before the page appeared opens directly.
  openedId_ = context.coordinatorState().state()->selectedHistoryId;

  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this](const CoordinatorStatePtr& previous, const CoordinatorStatePtr& next) {
            // Only a change to another, non-empty selection opens a record. A state that repeats
            // the old selection does not reopen a record the user has left, and one that clears
            // the selection does not close the open view.
            const std::optional<QString>& selected = next->selectedHistoryId;
            if (selected && selected != previous->selectedHistoryId && selected != openedId_)
              openedId_ = selected;
            refresh();
          });
  connect(&context.coordinator().answerController(), &AnswerController::changed, this, [this] {
    // Answers are not part of the history list that feedItems() compares, so this flag is what
    // makes it read them again.
    feedStale_ = true;
    refresh();
  });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] {
    // The feed holds stored errors already put into words through the language's lookup, so a new
    // language outdates it even when no record changed.
    feedStale_ = true;
    applyTexts();
    refresh();
  });
  applyTexts();
  refresh();
}

// Stops a hold that is still being timed. Its callback also checks a QPointer to the page, so it
// does nothing once the page is gone.
HistoryPage::~HistoryPage() {
  if (longPress_)
    longPress_->cancel();
}

SegmentedControl* HistoryPage::filterControl() const {
  return filterControl_;
}

// Sets the texts that depend on the language. The list has no rows afterwards, so a refresh() must
// follow; if a detail view is showing then, the rows come back when the list is next shown.
void HistoryPage::applyTexts() {
  const AppL10n l10n = context_.l10n();
  stage_->setTitle(l10n.string(QStringLiteral("navHistory")));
  stage_->setSubtitle(l10n.string(QStringLiteral("historySubtitle")));
  search_->setTexts(l10n.string(QStringLiteral("historySearchPlaceholder")),
                    l10n.string(QStringLiteral("memoClearSearch")));
  QList<HistoryFilter> filters;
  for (const HistoryFilterInfo& info : historyFilters())
    filters.append(info.value);
  filterControl_->setValues(filters, filter_);
  emptyTitle_->setStyledText(l10n.string(QStringLiteral("uiNoRecordingsMatch")),
                             textSpec(OrvaneTextRole::rowTitle),
                             [](const OrvaneColors& c) { return c.ink; });
  emptyHint_->setStyledText(l10n.string(QStringLiteral("uiTryADifferentSearchOrFilter")),
                            textSpec(OrvaneTextRole::rowDetail),
                            [](const OrvaneColors& c) { return c.inkMuted; });
  // Row texts depend on the language: rebuild them all.
  qDeleteAll(rows_);
  // Cleared together with the deletion, or the next rebuildList() would take deleted rows for
  // reusable ones.
  rows_.clear();
}

// Returns the cached feed, or builds it again and hands it to the search index. The index gets its
// feed nowhere else, so filtering without this call first would search old items.
const QList<HistoryItem>& HistoryPage::feedItems() {
  const SharedList<HistoryRecord>& current = context_.coordinatorState().state()->history;
  // Both tests are needed: the comparison notices a new history, the flag a change of answers or
  // language.
  if (!feedStale_ && feedHistory_ == current)
    return feed_;
  feedStale_ = false;
  feedHistory_ = current;
  const AppL10n l10n = context_.l10n();
  const StoredErrorLookup lookup = storedErrorLookup(l10n);
  QList<HistoryItem> items;
  const QList<HistoryRecord>& history = feedHistory_.get();
  const QList<AgentAnswer> answers = context_.coordinator().answerController().answers();
  items.reserve(history.size() + answers.size());
  for (qsizetype i = 0; i < history.size(); ++i) {
    const HistoryRecord& record = history[i];
    // Records are shared with the published history, not copied: a long history would
    // otherwise be held twice.
    if (hasUnresolvedErrors(record, lookup))
      items.append(HistoryItem::ofRecord(withResolvedErrors(record, lookup)));
    else
      items.append(HistoryItem::ofRecord(feedHistory_.share(i)));
  }
  // Answers simply follow the records, whatever their times; groupHistoryByDay() does the sorting
  // later.
  for (const AgentAnswer& answer : answers)
    items.append(HistoryItem::ofAnswer(answer));
  feed_ = std::move(items);
  searchIndex_.setFeed(feed_);
  return feed_;
}

// Searches the published history from the start and returns null when the id is not there, as
// after a deletion. The pointer leads into that history, so use it at once and keep the id, not
// the pointer, for later.
const HistoryRecord* HistoryPage::findRecord(const QString& id) const {
  for (const HistoryRecord& record : context_.coordinatorState().state()->history.get())
    if (record.id == id)
      return &record;
  return nullptr;
}

QWidget* HistoryPage::currentView() const {
  return stack_->currentWidget();
}

// Adds a view to the layout the first time it is shown; later calls only switch to it. Qt takes a
// deleted widget out of its layout, so removed views need no step here.
void HistoryPage::showView(QWidget* view) {
  if (stack_->indexOf(view) < 0)
    stack_->addWidget(view);
  stack_->setCurrentWidget(view);
}

// Picks the view to show and brings it up to date. An existing detail or answer view is given the
// new value instead of being replaced, so a state change does not close what the user is looking
// at.
void HistoryPage::refresh() {
  AgentAnswerController& answers = context_.coordinator().answerController();
  if (const std::optional<AgentAnswer> selected = answers.selected()) {
    delete detail_;
    if (answerView_) {
      answerView_->setAnswer(*selected);
    } else {
      AgentAnswerController* controller = &answers;
      // back() drops an opened record while the answer is still selected, so clearing the
      // selection afterwards leads to the list and not to a record opened before the answer.
      answerView_ = new AnswerDetailView(theme_, context_, *selected, [this, controller] {
        back();
        controller->select(std::nullopt);
      });
    }
    showView(answerView_);
    return;
  }
  if (answerView_)
    answerView_->deleteLater();
  answerView_ = nullptr;

  // An id that is not in the history falls through to the list but stays in openedId_, so the
  // record opens if a later state contains it.
  if (openedId_) {
    if (const HistoryRecord* record = findRecord(*openedId_)) {
      const AppL10n l10n = context_.l10n();
      const StoredErrorLookup lookup = storedErrorLookup(l10n);
      if (detail_)
        detail_->setRecord(withResolvedErrors(*record, lookup));
      else
        detail_ = new HistoryDetailView(theme_, context_, withResolvedErrors(*record, lookup),
                                        [this] { back(); });
      showView(detail_);
      return;
    }
  }
  // back() reaches this point from inside the detail view's own back action. Deleting the view at
  // once would destroy it while its code is still running, so deletion waits for the event loop.
  if (detail_)
    detail_->deleteLater();
  detail_ = nullptr;
  // The list must be the current view before rebuildList(), because buildGroupsInView() builds
  // nothing while another view is showing.
  showView(list_);
  rebuildList();
}

// Filters and groups the feed, then empties the column and fills it again from the top as far as
// the scroll position needs. An item that is built again keeps its row widget, found by key.
void HistoryPage::rebuildList() {
  const AppL10n l10n = context_.l10n();
  feedItems();  // hands a changed history to the search first
  const QList<HistoryItem> filtered = searchIndex_.filter(filter_, searchText_, flowStats(l10n));
  // Counts all matching items, including those whose rows have not been built yet.
  itemCount_ = filtered.size();
  groups_ = groupHistoryByDay(filtered);
  count_->setStyledText(l10n.lookup(QStringLiteral("uiDRecords"),
                                    {{QStringLiteral("recordCount"), qint64(itemCount_)}}),
                        textSpec(OrvaneTextRole::metaMono),
                        [](const OrvaneColors& c) { return c.inkTertiary; });

  const std::optional<QString>& storageKey =
      context_.coordinator().answerController().storageError();
  // The error comes from the answers' storage, so it stays hidden while the filter shows only
  // dictations or only meetings.
  const bool showsStorage =
      storageKey && (filter_ == HistoryFilter::all || filter_ == HistoryFilter::answer);
  storageErrorBox_->setVisible(showsStorage);
  if (showsStorage)
    storageError_->setStyledText(l10n.string(*storageKey), textSpec(OrvaneTextRole::rowDetail),
                                 [](const OrvaneColors& c) { return c.danger; });

  // Groups are rebuilt; rows are kept by key and handed to their new group.
  while (QLayoutItem* item = groupsColumn_->takeAt(0)) {
    // Rows are children of the group box and would be deleted with it, so they are detached first.
    // rows_ still holds them until the swap below.
    if (QWidget* group = item->widget()) {
      for (HistoryRow* row : group->findChildren<HistoryRow*>())
        row->setParent(nullptr);
      delete group;
    }
    // takeAt() gives up ownership of the layout item, and deleting the item does not delete its
    // widget, so each needs its own delete.
    delete item;
  }
  builtGroups_ = 0;
  builtRows_ = 0;
  // Running estimate of the content's height. It starts with the header because the scroll
  // position is also measured from the top of the page.
  builtHeight_ = header_->sizeHint().height();
  // Its box has just been deleted; startGroup() sets the next one.
  lastGroupColumn_ = nullptr;
  empty_->setVisible(groups_.isEmpty());
  QHash<QString, HistoryRow*> previous;
  previous.swap(rows_);
  // Points at a local map and so must be reset before this method returns. Builds started by
  // scrolling find it null and create new rows.
  reusable_ = &previous;
  buildGroupsInView();
  reusable_ = nullptr;
  // Rows of items no longer built go.
  for (auto it = previous.begin(); it != previous.end(); ++it)
    if (!rows_.contains(it.key()))
      delete it.value();
}

// Goes on from where the last call stopped. builtGroups_ counts the groups started and builtRows_
// the rows in the last of them, which may be partly filled. It stops when the estimated height
// covers the view and the prefetch distance, or when no item is left.
void HistoryPage::buildGroupsInView() {
  // Rows may have been deleted by applyTexts() while another view is showing; the counters are
  // reset when rebuildList() next runs for the list.
  if (currentView() != list_)
    return;
  // Scrolled to 500 in a viewport 800 high, this asks for content down to 1300 plus the prefetch
  // distance.
  const int wanted =
      list_->verticalScrollBar()->value() + list_->viewport()->height() + kPrefetchPixels;
  while (builtHeight_ < wanted) {
    // True when no group is started or the last one is full. With groups of 2 and 3 rows,
    // builtGroups_ 1 and builtRows_ 2 mean the first is full: the second is started and builtRows_
    // goes back to 0. Testing for 0 first keeps the index from becoming -1.
    if (builtGroups_ == 0 || builtRows_ == groups_[builtGroups_ - 1].items.size()) {
      if (builtGroups_ == groups_.size())
        return;
      builtHeight_ += startGroup(groups_[builtGroups_]);
      ++builtGroups_;
      builtRows_ = 0;
      // Back to the height test: a heading may be the last thing built now, with its rows
      // following on a later scroll.
      continue;
    }
    const HistoryItem& item = groups_[builtGroups_ - 1].items[builtRows_];
    HistoryRow* row = item.record() ? recordRow(*item.record()) : answerRow(*item.answer());
    row->setProperty(kRowKey, item.key());
    rows_.insert(item.key(), row);
    lastGroupColumn_->addWidget(row);
    // Qt hides a widget when its parent changes, so a reused row has to be shown again.
    row->show();
    builtHeight_ += row->sizeHint().height();
    ++builtRows_;
  }
}

// Starts a day's box with its heading and makes it the target for the rows that follow. Returns
// the height of the heading and gaps alone, since buildGroupsInView() adds each row's height
// itself.
int HistoryPage::startGroup(const HistoryDateGroup& group) {
  const AppL10n l10n = context_.l10n();
  auto* box = new QWidget;
  lastGroupColumn_ = new QVBoxLayout(box);
  lastGroupColumn_->setContentsMargins(0, 0, 0, 0);
  lastGroupColumn_->setSpacing(0);
  const std::optional<QString> relative = relativeDayKey(group.day, context_.clock().now());
  // Days without a relative name show their date. Noon stands for the day because it lies far from
  // both midnights, where a clock change could move the instant into a neighbouring day.
  const QString label =
      relative ? l10n.string(*relative)
               : formatDate(instantFromDateTime(QDateTime(group.day, QTime(12, 0))),
                            DatePattern::yMMMd, l10n.localizations().canonicalLocale());
  auto* eyebrow = new Eyebrow(theme_, label, box);
  lastGroupColumn_->addWidget(eyebrow);
  lastGroupColumn_->addSpacing(kEyebrowGap);
  groupsColumn_->addWidget(box);
  return eyebrow->sizeHint().height() + kEyebrowGap + kGroupGap;
}

// Works out the full inputs first, then creates a row or compares them with the reused one, so a
// row whose texts are unchanged is left alone.
HistoryRow* HistoryPage::recordRow(const HistoryRecord& record) {
  const AppL10n l10n = context_.l10n();
  const FlowStatsLocalization stats = flowStats(l10n);
  HistoryRow::Inputs inputs;
  inputs.time = record.createdAt;
  inputs.filledDot = record.isMeeting();
  inputs.kindLabel =
      l10n.string(record.isMeeting() ? QStringLiteral("navMeeting") : QStringLiteral("uiVoice"));
  inputs.locale = l10n.localizations().canonicalLocale();
  inputs.copy.title = l10n.recordTitle(record.displayTitle());
  inputs.copy.summary = LumethStats::summarySnippet(record, stats);
  if (inputs.copy.summary.isEmpty())
    inputs.copy.summary =
        l10n.string(record.isMeeting() ? QStringLiteral("uiNoMeetingMinutesYet")
                                       : QStringLiteral("uiNoTranscriptAvailable"));
  // A dictation is transcribing or failed only when its recognition failed and was kept.
  if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing) {
    inputs.copy.meta = l10n.string(QStringLiteral("uiTranscribing"));
  } else if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::failed) {
    inputs.copy.meta = l10n.string(QStringLiteral("uiTranscriptionFailed"));
  } else if (!record.isMeeting()) {
    inputs.copy.meta =
        l10n.lookup(QStringLiteral("uiDWords"),
                    {{QStringLiteral("wordCount"),
                      LumethStats::wordCount(LumethStats::bestText(record, stats))}});
  } else {
    // A meeting shows its number of speakers, followed by " · " and the duration when there is
    // one.
    inputs.copy.meta =
        l10n.lookup(QStringLiteral("uiDSpeakers"),
                    {{QStringLiteral("speakerCount"), qint64(speakerCount(record))}});
    if (const std::optional<QString> duration = LumethStats::durationLabel(record))
      inputs.copy.meta += QStringLiteral(" · ") + *duration;
  }
  inputs.copy.deleteLabel = l10n.string(QStringLiteral("uiDeleteHistoryRecord"));

  // Must have the same form as the key HistoryItem::ofRecord() makes, because rows_ is filled
  // under item.key(). With any other form no row would be found for reuse.
  const QString key =
      historyFilterInfo(record.isMeeting() ? HistoryFilter::meeting : HistoryFilter::voice).id +
      u':' + record.id;
  HistoryRow* row = reusable_ ? reusable_->value(key) : nullptr;
  // The callbacks capture the id by value, as the record may be replaced by a later state while
  // the row lives on.
  const QString id = record.id;
  if (!row) {
    row = new HistoryRow(theme_, inputs, [this, id] { openRecord(id); });
    row->setObjectName(QStringLiteral("history-row-") + id);
    row->setOnDelete([this, id] { askToDelete(id); });
    // Brings the right click and the long press to eventFilter(). Answer rows do not install it,
    // so they have no context menu.
    row->installEventFilter(this);
  } else if (row->inputs().copy != inputs.copy || row->inputs().kindLabel != inputs.kindLabel ||
             row->inputs().locale != inputs.locale) {
    row->setInputs(inputs);
  }
  return row;
}

// Does for an answer what recordRow() does for a record, but without a delete action or an event
// filter.
HistoryRow* HistoryPage::answerRow(const AgentAnswer& answer) {
  const AppL10n l10n = context_.l10n();
  HistoryRow::Inputs inputs;
  inputs.time = answer.createdAt;
  inputs.kindLabel = l10n.string(QStringLiteral("agentAnswers"));
  inputs.locale = l10n.localizations().canonicalLocale();
  inputs.copy.title = answer.request.transcript;
  // The order matters: an error hides text that had already arrived, while text without an error
  // shows even if the answer is still running or was cancelled. The status wordings serve answers
  // that have neither.
  if (answer.errorKey)
    inputs.copy.summary = l10n.string(*answer.errorKey);
  else if (!answer.text.isEmpty())
    inputs.copy.summary = LumethStats::collapseWhitespace(answer.text);
  else if (answer.status == AnswerStatus::cancelled)
    inputs.copy.summary = l10n.string(QStringLiteral("agentCancelled"));
  else if (answer.status == AnswerStatus::failed)
    inputs.copy.summary = l10n.string(QStringLiteral("agentFailed"));
  else
    inputs.copy.summary = l10n.string(QStringLiteral("agentGenerating"));
  inputs.copy.meta = l10n.string(answer.mode == agent_modes::web ? QStringLiteral("agentWeb")
                                                                 : QStringLiteral("agentDirect"));
  // Same form as the key from HistoryItem::ofAnswer(), for the same reason as in recordRow().
  const QString key = historyFilterInfo(HistoryFilter::answer).id + u':' + answer.id;
  HistoryRow* row = reusable_ ? reusable_->value(key) : nullptr;
  const QString id = answer.id;
  if (!row) {
    // Opening goes through the controller's selection, which refresh() reads; openedId_ is for
    // records only.
    AgentAnswerController* controller = &context_.coordinator().answerController();
    row = new HistoryRow(theme_, inputs, [controller, id] { controller->select(id); });
    row->setObjectName(QStringLiteral("history-answer-") + id);
    row->setTrailing(answerMark(theme_, answer.isRunning()));
    row->setProperty("running", answer.isRunning());
  } else {
    if (row->inputs().copy != inputs.copy || row->inputs().locale != inputs.locale)
      row->setInputs(inputs);
    // The property remembers which mark the row carries, so the mark is replaced only when the
    // answer starts or stops running.
    if (row->property("running").toBool() != answer.isRunning()) {
      row->setTrailing(answerMark(theme_, answer.isRunning()));
      row->setProperty("running", answer.isRunning());
    }
  }
  return row;
}

void HistoryPage::setSearch(const QString& text) {
  // Without this, a repeated text would filter and rebuild the list for the same result.
  if (text == searchText_)
    return;
  searchText_ = text;
  refresh();
}

void HistoryPage::setFilter(HistoryFilter filter) {
  filter_ = filter;
  // Keeps the control in step when the filter is set by a caller other than the control itself.
  filterControl_->setSelected(filter);
  refresh();
}

void HistoryPage::openRecord(const QString& id) {
  if (longPressFired_)
    return;  // the release that ends a long press opens nothing
  context_.coordinator().selectHistory(id);
  // Set here as well as through the coordinator, so the record opens without depending on when the
  // new state arrives.
  openedId_ = id;
  refresh();
}

// Clears the coordinator's selection along with openedId_. If the selection stayed, choosing the
// same record elsewhere would be no change to the state handler, and the record would not open.
void HistoryPage::back() {
  context_.coordinator().selectHistory(std::nullopt);
  openedId_.reset();
  refresh();
}

// Only asks; confirmDelete() does the deletion. The id waits in pendingDelete_, and a dialog that
// is still open is replaced, so the buttons act on the latest request.
void HistoryPage::askToDelete(const QString& id) {
  pendingDelete_ = id;
  delete deleteDialog_;
  const AppL10n l10n = context_.l10n();
  deleteDialog_ =
      new ScrimSheet(theme_, l10n.string(QStringLiteral("uiDeleteThisHistoryRecord")),
                     l10n.string(QStringLiteral("historyDeleteLocalRecordingConfirmation")), this);
  deleteDialog_->setObjectName(QStringLiteral("history-delete-dialog"));
  auto* cancel = new OrvaneSecondaryButton(theme_, l10n.string(QStringLiteral("uiCancel")),
                                           [this] { cancelDelete(); });
  cancel->setObjectName(QStringLiteral("history-delete-cancel"));
  auto* confirm = new OrvanePrimaryButton(theme_, l10n.string(QStringLiteral("uiDelete")),
                                          [this] { confirmDelete(); });
  confirm->setObjectName(QStringLiteral("history-delete-confirm"));
  confirm->setFill([](const OrvaneColors& c) { return c.danger; });
  deleteDialog_->addButton(cancel);
  deleteDialog_->addButton(confirm);
  deleteDialog_->show();
}

// Also runs from the dialog's own buttons, so the dialog is deleted later and not in the middle of
// a click.
void HistoryPage::cancelDelete() {
  pendingDelete_.reset();
  if (deleteDialog_)
    deleteDialog_->deleteLater();
}

void HistoryPage::confirmDelete() {
  // A second click while the dialog waits for its deletion finds no id and does nothing.
  if (!pendingDelete_)
    return;
  // Copied before cancelDelete() clears it.
  const QString id = *pendingDelete_;
  cancelDelete();
  // Runs on its own, with failures going to the log. The row is not removed here; it goes when a
  // state without the record causes a refresh.
  detach(withoutAnswer(context_.coordinator().deleteHistoryRecord(id)), pageLog(),
         QStringLiteral("deleting a history record failed"));
}

// Looks the record up again by id, since the history may have changed while the menu was open. If
// the record is gone, nothing is copied.
void HistoryPage::copyRecord(const QString& id) {
  const HistoryRecord* record = findRecord(id);
  if (!record)
    return;
  const QString text = feedCopyText(*record);
  // Blank text would only overwrite the clipboard. The test matches the one that enables the
  // menu's copy row, and the text itself is copied untrimmed.
  if (trimWhitespaceAndNewlines(text).isEmpty())
    return;
  detach(withoutAnswer(context_.coordinator().copy(text)), pageLog(),
         QStringLiteral("copying failed"));
}

void HistoryPage::openContextMenu(const QString& id, QPoint globalPosition) {
  const HistoryRecord* record = findRecord(id);
  if (!record)
    return;
  const AppL10n l10n = context_.l10n();
  MenuRowSpec copy;
  copy.label = l10n.string(copyActionTitleKey(*record));
  copy.enabled = !trimWhitespaceAndNewlines(feedCopyText(*record)).isEmpty();
  MenuRowSpec divider;
  divider.separator = true;
  MenuRowSpec remove;
  remove.label = l10n.string(QStringLiteral("uiDelete"));
  delete menu_;
  menu_ = new MenuPopup(theme_, {copy, divider, remove}, this);
  menu_->setObjectName(QStringLiteral("history-context-menu"));
  // The number is the position in the list above, with the divider counted: 0 copies, 1 is the
  // divider and 2 deletes. An empty value matches neither test.
  connect(menu_, &MenuPopup::closedWith, this, [this, id](std::optional<int> chosen) {
    if (chosen == 0)
      copyRecord(id);
    else if (chosen == 2)
      askToDelete(id);
  });
  menu_->popupAt(globalPosition);
}

// Opens the context menu for a record row on a right press, or on a left press held for
// kLongPress. The hold is tracked by three members: longPress_ is the timer, held_ the pressed row
// and longPressFired_ tells whether the menu has opened.
bool HistoryPage::eventFilter(QObject* watched, QEvent* event) {
  auto* row = qobject_cast<HistoryRow*>(watched);
  if (!row)
    return QWidget::eventFilter(watched, event);
  const QString key = row->property(kRowKey).toString();
  // Takes everything after the first colon, so "voice:a:b" gives "a:b" and an id may contain
  // colons itself.
  const QString id = key.section(u':', 1);
  if (event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::RightButton) {
      openContextMenu(id, press->globalPosition().toPoint());
      return true;
    }
    if (press->button() == Qt::LeftButton) {
      // Each press starts afresh, so a flag left over from an earlier hold cannot block this
      // click.
      longPressFired_ = false;
      held_ = row;
      if (longPress_)
        longPress_->cancel();
      const QPoint at = press->globalPosition().toPoint();
      // The timer may outlive the page, so the callback holds a guarded pointer and copies of the
      // id and position.
      QPointer<HistoryPage> self(this);
      longPress_ = context_.scheduler().after(kLongPress, [self, id, at] {
        if (!self || !self->held_)
          return;
        // Set before the menu opens, so that openRecord() and the release handling already see
        // that the hold has taken effect.
        self->longPressFired_ = true;
        self->openContextMenu(id, at);
      });
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    if (longPress_)
      longPress_->cancel();
    // With no row held, a callback that still runs after the release opens nothing.
    held_ = nullptr;
    if (longPressFired_) {
      // The hold opened the menu; the release must not open the record too.
      longPressFired_ = false;
      return true;
    }
  }
  // A left press is passed on even though it started the timer, so a short click still opens the
  // record.
  return QWidget::eventFilter(watched, event);
}

HistoryDetailView* HistoryPage::detail() const {
  return detail_;
}

AnswerDetailView* HistoryPage::answerView() const {
  return answerView_;
}

ScrimSheet* HistoryPage::deleteDialog() const {
  return deleteDialog_;
}

MenuPopup* HistoryPage::contextMenu() const {
  return menu_;
}

}  // namespace orvane
