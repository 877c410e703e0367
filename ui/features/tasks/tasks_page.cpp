/*
 * Builds the tasks page and keeps it in step with the entry controller. The constructor lays out
 * the fixed parts once; refresh() then reads the entries again, chooses what the current view,
 * search text and expansion show, and updates the widgets, reusing rows by entry id. A change of
 * view, search or open actions writes its member first and then calls refresh(). Row actions pass
 * through runEntryAction(), which holds busy_ while a detached coroutine runs. The coroutines are
 * static, and those that return to the page hold it by QPointer, because it can be destroyed while
 * they wait.
 */
#include "ui/features/tasks/tasks_page.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "core/src/capture/capture_entry_controller.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/tasks/delete_memo_dialog.h"
#include "ui/features/tasks/dialog_result.h"
#include "ui/features/tasks/entry_editor_dialog.h"
#include "ui/features/tasks/memo_search_field.h"
#include "ui/features/tasks/memo_segments.h"
#include "ui/features/tasks/memo_texts.h"
#include "ui/features/tasks/record_row.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/widgets/console_page.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/symbol_icon.h"

namespace orvane {

namespace {

constexpr int kSegmentsWidth = 230;
constexpr int kSearchMaxWidth = 420;
constexpr int kSearchEmptyHeight = 220;
const QColor kDarkBackground = QColor::fromRgba(0xFF0A0A0B);
const QColor kLightBackground = QColor::fromRgba(0xFFF1F1F3);

Logger pageLog() {
  return Logger(QStringLiteral("orvane.ui.tasks"));
}

// A box with a hairline along its top edge.
class HairlineBox : public ThemedWidget {
 public:
  using ThemedWidget::ThemedWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), 0.5), colors().hairline);
  }
};

TextBlockView* textView(const Theme& theme, QWidget* parent) {
  // Starts without text. applyTexts() fills the views with fixed wording, refresh() the ones that
  // depend on the page's state.
  return new TextBlockView(theme, {}, parent);
}

// A text line with space above it, shown or hidden as a whole.
QWidget* spacedAbove(TextBlockView* view, int space) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  // The gap is a margin inside the box, so hiding the box removes the gap with the text. A spacer
  // in the page's own layout would stay behind as an empty stripe.
  column->setContentsMargins(0, space, 0, 0);
  column->addWidget(view);
  return box;
}

// A widget that lays out its children itself whenever it is resized.
class ArrangedBox : public QWidget {
 public:
  std::function<void()> arrange;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The box has no layout of its own, so without this call its children would keep their old
    // geometry when the width changes.
    if (arrange)
      arrange();
  }
};

QString viewSymbol(const MemoView& view) {
  return view == MemoView::all ? QStringLiteral("tray.full") : QStringLiteral("checklist");
}

}  // namespace

TasksPage::TasksPage(const Theme& theme, AppContext& context, EntryTimePicker picker,
                     QWidget* parent)
    : QScrollArea(parent), theme_(theme), context_(context), picker_(std::move(picker)) {
  setObjectName(QStringLiteral("page-tasks"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(true);

  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* centred = new CenteredColumnLayout(ConsolePage::kMaxContentWidth, content);
  column_ = new QWidget;
  sections_ = new QVBoxLayout(column_);
  sections_->setSpacing(0);
  centred->addWidget(column_);
  setWidget(content);

  PageStage::Options stage;
  stage_ = new PageStage(theme, stage);
  // arrange() finds the two adjustable spacers by their index in sections_: 1 is the one after the
  // stage, 6 the one before the list. The items between are the controls and the load error,
  // pending and error boxes, 2 to 5. Adding, removing or moving an item ahead of the second spacer
  // means changing those indexes too, since spacerItem() is null for a widget item.
  sections_->addWidget(stage_);
  sections_->addSpacing(24);  // header to controls; set by arrange()

  auto* controls = new ArrangedBox;
  controls->arrange = [this] { arrangeControls(); };
  controls_ = controls;
  segments_ = new MemoSegments<MemoView>(
      theme, {MemoView::all, MemoView::todos}, view_,
      [this](const MemoView& view) {
        return context_.l10n().string(view == MemoView::all ? QStringLiteral("memoAll")
                                                            : QStringLiteral("memoTodos"));
      },
      viewSymbol, [this](const MemoView& view) { setView(view); }, controls_);
  segments_->setObjectName(QStringLiteral("memo-view"));
  search_ = new MemoSearchField(theme, controls_);
  connect(search_, &MemoSearchField::edited, this,
          [this](const QString& text) { setSearch(text); });
  sections_->addWidget(controls_);

  loadError_ = new QWidget;
  auto* loadErrorRow = new QHBoxLayout(loadError_);
  loadErrorRow->setContentsMargins(0, 16, 0, 0);
  loadErrorText_ = textView(theme, loadError_);
  loadErrorText_->setObjectName(QStringLiteral("memo-load-error"));
  // Created without label or action: applyTexts() sets the label, and refresh() sets the action
  // because it depends on busy_.
  reload_ = new OrvaneGhostButton(theme, {}, {}, OrvaneGhostButton::Options{}, loadError_);
  reload_->setObjectName(QStringLiteral("memo-reload"));
  loadErrorRow->addWidget(loadErrorText_, 1);
  loadErrorRow->addWidget(reload_, 0, Qt::AlignTop);
  sections_->addWidget(loadError_);

  pendingLine_ = textView(theme, nullptr);
  pendingLine_->setObjectName(QStringLiteral("memo-pending-cancellation"));
  pendingBox_ = spacedAbove(pendingLine_, 16);
  sections_->addWidget(pendingBox_);
  errorLine_ = textView(theme, nullptr);
  errorLine_->setObjectName(QStringLiteral("memo-error"));
  errorBox_ = spacedAbove(errorLine_, 16);
  sections_->addWidget(errorBox_);
  sections_->addSpacing(40);  // controls to list; set by arrange()

  list_ = new QWidget;
  auto* listColumn = new QVBoxLayout(list_);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->setSpacing(0);
  heading_ = new Eyebrow(theme, {}, list_);
  heading_->setObjectName(QStringLiteral("memo-heading"));
  listColumn->addWidget(heading_);
  listColumn->addSpacing(12);
  emptyLine_ = new HairlineBox(theme, list_);
  emptyLine_->setObjectName(QStringLiteral("memo-empty"));
  auto* emptyColumn = new QVBoxLayout(emptyLine_);
  emptyColumn->setContentsMargins(0, 16, 0, 16);
  emptyText_ = textView(theme, emptyLine_);
  emptyColumn->addWidget(emptyText_);
  listColumn->addWidget(emptyLine_);
  // Rows get a layout to themselves, so that index i in it is entry i of the listing. The empty
  // line and the Show more bar must stay outside it, or the reordering in refresh() would count
  // them as positions.
  rowsLayout_ = new QVBoxLayout;
  rowsLayout_->setSpacing(0);
  listColumn->addLayout(rowsLayout_);
  showMoreBar_ = new HairlineBox(theme, list_);
  auto* showMoreColumn = new QVBoxLayout(showMoreBar_);
  showMoreColumn->setContentsMargins(0, 12, 0, 0);
  showMore_ = new OrvaneGhostButton(
      theme, {}, [this] { toggleExpanded(); }, OrvaneGhostButton::Options{}, showMoreBar_);
  showMore_->setObjectName(QStringLiteral("memo-show-more"));
  showMoreColumn->addWidget(showMore_, 0, Qt::AlignLeft);
  listColumn->addWidget(showMoreBar_);
  sections_->addWidget(list_);

  searchEmpty_ = new QWidget;
  searchEmpty_->setObjectName(QStringLiteral("memo-search-empty"));
  searchEmpty_->setFixedHeight(kSearchEmptyHeight);
  auto* searchEmptyColumn = new QVBoxLayout(searchEmpty_);
  // This stretch and the one at the end share the spare part of the fixed height, which centres
  // the icon and the two lines vertically.
  searchEmptyColumn->addStretch();
  auto* glass = new SymbolIcon(
      theme, QStringLiteral("magnifyingglass"), 22,
      [](const OrvaneColors& c) { return c.inkMuted; }, SymbolWeight::regular, searchEmpty_);
  searchEmptyColumn->addWidget(glass, 0, Qt::AlignHCenter);
  searchEmptyColumn->addSpacing(10);
  searchEmptyTitle_ = textView(theme, searchEmpty_);
  searchEmptyTitle_->setAlignment(Qt::AlignHCenter);
  searchEmptyColumn->addWidget(searchEmptyTitle_);
  searchEmptyColumn->addSpacing(4);
  searchEmptyHint_ = textView(theme, searchEmpty_);
  searchEmptyHint_->setAlignment(Qt::AlignHCenter);
  searchEmptyColumn->addWidget(searchEmptyHint_);
  searchEmptyColumn->addStretch();
  sections_->addWidget(searchEmpty_);
  // Takes the height left over in a tall window, so the sections stay at the top instead of
  // spreading out.
  sections_->addStretch();

  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  connect(&context.coordinator().entries(), &EntryController::changed, this, [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] {
    // Both calls are needed: applyTexts() covers the fixed wording, while the heading, the empty
    // line and the Show more label carry counts or depend on the view and are set in refresh().
    applyTexts();
    refresh();
  });
  connect(&theme, &Theme::changed, this, [this] { applyTheme(); });
  applyTheme();
  applyTexts();
  refresh();
}

TasksPage::~TasksPage() = default;

// The viewport fills itself with its palette's Window colour, and child widgets inherit the
// palette, so setting it here colours the page behind the sections. It has to run again on a theme
// change because the two background colours are constants of this file, not theme colours.
void TasksPage::applyTheme() {
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Window, theme_.isDark() ? kDarkBackground : kLightBackground);
  viewport()->setPalette(palette);
}

void TasksPage::applyTexts() {
  const AppL10n l10n = context_.l10n();
  stage_->setTitle(l10n.string(QStringLiteral("captureTasksRecords")));
  stage_->setSubtitle(l10n.string(QStringLiteral("memoPageDescription")));
  search_->setTexts(l10n.string(QStringLiteral("memoSearchPlaceholder")),
                    l10n.string(QStringLiteral("memoClearSearch")));
  segments_->setSelected(view_);
  // Colours are handed over as functions of the theme's colours rather than as fixed values, so
  // the texts needn't be set again when the theme changes.
  const ColorRole danger = [](const OrvaneColors& c) { return c.danger; };
  loadErrorText_->setStyledText(l10n.string(QStringLiteral("captureRecordsCouldNotBeLoaded")),
                                textSpec(OrvaneTextRole::body), danger);
  reload_->setLabel(l10n.string(QStringLiteral("captureReload")));
  pendingLine_->setStyledText(l10n.string(QStringLiteral("captureReminderCancellationPending")),
                              textSpec(OrvaneTextRole::body),
                              [](const OrvaneColors& c) { return c.inkSecondary; });
  const TextSpec titleSpec{FontFamily::system, 16, 600, 1.3};
  searchEmptyTitle_->setStyledText(l10n.string(QStringLiteral("memoSearchEmpty")), titleSpec,
                                   [](const OrvaneColors& c) { return c.ink; });
  searchEmptyHint_->setStyledText(l10n.string(QStringLiteral("memoSearchHint")),
                                  TextSpec{FontFamily::system, 14, 400, 1.3},
                                  [](const OrvaneColors& c) { return c.inkMuted; });
}

// Goes through the layout and not rows_, because the map is sorted by entry id while the layout
// holds the order on screen.
QList<RecordRow*> TasksPage::rows() const {
  QList<RecordRow*> shown;
  for (int i = 0; i < rowsLayout_->count(); ++i)
    if (auto* row = qobject_cast<RecordRow*>(rowsLayout_->itemAt(i)->widget()))
      shown << row;
  return shown;
}

RecordRow* TasksPage::row(const QString& id) const {
  // Null when no row with this id is shown; the row actions below test for it before they open a
  // dialog.
  return rows_.value(id);
}

void TasksPage::refresh() {
  const AppL10n l10n = context_.l10n();
  CaptureEntryController& entries = context_.coordinator().entries();

  loadError_->setVisible(entries.loadError().has_value());
  // While an action runs, Reload gets an empty function and so has nothing to start. The refresh()
  // at the end of runWrapped() gives it back its action.
  reload_->setOnPressed(busy_ ? std::function<void()>() : [this] {
    CaptureEntryController* controller = &context_.coordinator().entries();
    runEntryAction([controller] { return controller->load(); });
  });
  pendingBox_->setVisible(entries.hasPendingCancellations());
  errorBox_->setVisible(error_.has_value());
  errorLine_->setStyledText(error_.value_or(QString()), textSpec(OrvaneTextRole::body),
                            [](const OrvaneColors& c) { return c.danger; });

  const MemoListing listing =
      chooseMemos(view_, entries.entries(), entries.openTasks(), searchText_, isExpanded(view_),
                  [&l10n](const EntryItem& entry) { return entrySourceLabel(l10n, entry); });
  // A query of spaces alone counts as none. With no query and no entries the list stays up and
  // shows its own empty line; with a query such as "milk" and matchCount 0 the whole list, heading
  // included, gives way to the search message.
  const bool hasQuery = !searchText_.trimmed().isEmpty();
  const bool showList = !hasQuery || listing.matchCount > 0;
  list_->setVisible(showList);
  searchEmpty_->setVisible(!showList);

  heading_->setText(l10n.lookup(
      view_ == MemoView::all ? QStringLiteral("memoAllCount") : QStringLiteral("memoTodoCount"),
      {{QStringLiteral("count"), qint64(listing.matchCount)}}));
  emptyLine_->setVisible(listing.shown.isEmpty());
  emptyText_->setStyledText(
      l10n.string(view_ == MemoView::all ? QStringLiteral("captureNothingHereYet")
                                         : QStringLiteral("memoNoOpenTodos")),
      TextSpec{FontFamily::system, 14, 400, 1.3}, [](const OrvaneColors& c) { return c.inkMuted; });

  // Rows keyed by entry id: a row keeps its widget while it stays in the list.
  const Instant now = context_.clock().now();
  QMap<QString, RecordRow*> kept;
  for (const EntryItem& entry : listing.shown) {
    // take() moves a surviving row out of rows_, so what is left there after the loop are the rows
    // whose entries are no longer listed.
    RecordRow* row = rows_.take(entry.id);
    if (!row) {
      const QString id = entry.id;
      // The functions given to runEntryAction() capture the controller or coordinator and not the
      // page, because a detached action can outlive the page. Both objects must therefore live
      // longer than the actions started here.
      CaptureEntryController* controller = &entries;
      CoordinatorApi* coordinator = &context_.coordinator();
      RecordRowActions actions;
      actions.toggleDone = [this, controller, id] {
        // The row is looked up by id when the button is pressed. A reused row gets a new model on
        // later refreshes, but its actions are built once, so an entry captured here would grow
        // stale.
        RecordRow* shown = rows_.value(id);
        const bool done = shown && shown->model().entry.isCompleted();
        runEntryAction([controller, id, done] { return controller->complete(id, !done); });
      };
      actions.enableNotifications = [this, coordinator] {
        runEntryAction([coordinator] { return coordinator->manageNotificationPermission(); });
      };
      actions.retryReminder = [this, controller] {
        runEntryAction([controller] { return controller->reconcile(); });
      };
      actions.toggleActions = [this, id] { toggleActions(id); };
      actions.edit = [this, id] {
        if (RecordRow* shown = rows_.value(id))
          openEditor(shown->model().entry);
      };
      actions.remove = [this, id] {
        if (RecordRow* shown = rows_.value(id))
          confirmDelete(shown->model().entry);
      };
      row = new RecordRow(theme_, std::move(actions), list_);
      row->setObjectName(QStringLiteral("memo-row-") + id);
    }
    kept.insert(entry.id, row);
    // Set for new and reused rows alike; this is how a change of entry, time, busy state, open
    // actions or language reaches a row that keeps its widget.
    row->setModel(RecordRowModel{entry, now, busy_, openActions_ == entry.id}, l10n);
  }
  for (RecordRow* gone : std::as_const(rows_)) {
    rowsLayout_->removeWidget(gone);
    gone->hide();
    // Deleted later and not at once, because the refresh may have been started by a button of this
    // very row, whose handler is still on the stack.
    gone->deleteLater();
  }
  rows_ = kept;
  for (int i = 0; i < listing.shown.size(); ++i) {
    RecordRow* row = rows_.value(listing.shown[i].id);
    // Moves only rows that are out of place. If the layout holds A, B, C and the listing is C, A,
    // B has already gone; C is found at 1 and moved to 0, then A is found at 1 and stays. A new
    // row is not in the layout, gives -1, and is inserted without a removal.
    const int at = rowsLayout_->indexOf(row);
    if (at != i) {
      if (at >= 0)
        rowsLayout_->removeWidget(row);
      rowsLayout_->insertWidget(i, row);
    }
    // A widget created under a parent that is already visible starts hidden, so new rows have to
    // be shown.
    row->show();
  }

  showMoreBar_->setVisible(listing.showToggle);
  if (isExpanded(view_)) {
    showMore_->setLabel(l10n.string(QStringLiteral("memoShowLess")));
    showMore_->setOptions(OrvaneGhostButton::Options{false, false, QStringLiteral("chevron.up")});
  } else {
    showMore_->setLabel(l10n.lookup(QStringLiteral("memoShowMore"),
                                    {{QStringLiteral("count"), qint64(listing.hiddenCount)}}));
    showMore_->setOptions(OrvaneGhostButton::Options{false, false, QStringLiteral("chevron.down")});
  }
}

void TasksPage::setView(MemoView view) {
  view_ = view;
  // The open actions belong to a row of the old list; without the reset they could reappear on the
  // same entry in the new view.
  openActions_.reset();
  segments_->setSelected(view_);
  refresh();
}

void TasksPage::toggleExpanded() {
  // Expansion is remembered per view: expanding the to-dos leaves the full list short, and
  // switching back and forth keeps both settings.
  if (expanded_.contains(int(view_)))
    expanded_.remove(int(view_));
  else
    expanded_.insert(int(view_));
  refresh();
}

void TasksPage::setSearch(const QString& text) {
  // Called both by the field's own edits and from outside. While the user types, the texts are
  // equal and setText is skipped, which would otherwise move the cursor to the end. It also ends
  // the recursion should setting the text report an edit in turn.
  if (search_->text() != text)
    search_->edit()->setText(text);
  searchText_ = text;
  openActions_.reset();
  refresh();
}

void TasksPage::toggleActions(const QString& id) {
  // One optional id serves the whole list, so opening a row's actions closes those of another, and
  // pressing the same row again closes its own.
  if (openActions_ == id)
    openActions_.reset();
  else
    openActions_ = id;
  refresh();
}

void TasksPage::runEntryAction(std::function<QCoro::Task<void>()> action) {
  if (busy_)
    return;
  // busy_ is set and shown before the coroutine starts, because a QCoro task runs at once up to
  // its first suspension and may even finish within the detach() call. Setting it afterwards could
  // leave the page busy for good.
  busy_ = true;
  error_.reset();
  refresh();
  detach(runWrapped(QPointer<TasksPage>(this), std::move(action)), pageLog(),
         QStringLiteral("a memo action failed"));
}

QCoro::Task<void> TasksPage::runWrapped(QPointer<TasksPage> self,
                                        std::function<QCoro::Task<void>()> action) {
  // The failure is kept in a flag so that success and failure share the ending below: check that
  // the page still exists, then release it.
  bool failed = false;
  try {
    co_await action();
  } catch (const std::exception& failure) {
    pageLog().warning(QStringLiteral("a memo action failed"), QString::fromUtf8(failure.what()));
    failed = true;
  }
  // The page may have been destroyed during the wait; nothing of it may be touched before this
  // test. A failure is then still in the log.
  if (!self)
    co_return;
  if (failed)
    self->error_ = self->context_.l10n().string(QStringLiteral("captureCouldNotSaveTheOriginal"));
  self->busy_ = false;
  self->refresh();
}

void TasksPage::confirmDelete(const EntryItem& entry) {
  openActions_.reset();
  refresh();
  auto* dialog = new DeleteMemoDialog(theme_, context_.l10n(), this);
  detach(runDelete(QPointer<TasksPage>(this), &context_.coordinator(), QPointer<QDialog>(dialog),
                   entry),
         pageLog(), QStringLiteral("deleting a memo failed"));
}

QCoro::Task<void> TasksPage::runDelete(QPointer<TasksPage> self, CoordinatorApi* coordinator,
                                       QPointer<QDialog> dialog, EntryItem entry) {
  // The dialog is guarded as well, since it is a child of the page and goes with it.
  const std::optional<int> answer = co_await awaitDialog(dialog);
  if (dialog)
    dialog->deleteLater();
  // An empty answer differs from Accepted and so counts as a no. The deletion is also dropped if
  // the page was hidden or destroyed while the question was open.
  if (answer != QDialog::Accepted || !self || !self->isVisible())
    co_return;
  CaptureEntryController* controller = &coordinator->entries();
  self->runEntryAction(
      [controller, coordinator, entry] { return deleteWithUndo(controller, coordinator, entry); });
}

QCoro::Task<void> TasksPage::deleteWithUndo(CaptureEntryController* controller,
                                            CoordinatorApi* coordinator, EntryItem entry) {
  // If this throws, the toast below is skipped and the exception reaches runWrapped(), which shows
  // the error line.
  co_await controller->deleteEntry(entry);
  // The undo holds the entry as it was, and the coordinator: it works after the page went.
  coordinator->presentToast(ToastItem(LocalizedMessage::literal(entry.content),
                                      LocalizedMessage::keyed(QStringLiteral("memoDeleted")),
                                      LocalizedMessage::keyed(QStringLiteral("captureUndo")),
                                      [coordinator, entry] {
                                        detach(undoDelete(coordinator, entry), pageLog(),
                                               QStringLiteral("undoing a deletion failed"));
                                      }),
                            kDeletedToastDuration);
}

QCoro::Task<void> TasksPage::undoDelete(CoordinatorApi* coordinator, EntryItem entry) {
  try {
    co_await coordinator->entries().restore(entry);
  } catch (const std::exception& failure) {
    pageLog().warning(QStringLiteral("restoring a memo failed"), QString::fromUtf8(failure.what()));
    // The failure is told in a toast and not in the page's error line, because the undo may be
    // pressed when the page no longer exists.
    coordinator->presentToast(
        ToastItem(LocalizedMessage::literal(QString()),
                  LocalizedMessage::keyed(QStringLiteral("captureCouldNotSaveTheOriginal"))),
        std::nullopt);
  }
}

void TasksPage::openEditor(const EntryItem& entry) {
  openActions_.reset();
  refresh();
  CoordinatorApi* coordinator = &context_.coordinator();
  auto* dialog = new EntryEditorDialog(
      theme_, context_.l10n(), context_.clock(), entry,
      [coordinator](EntryItem edited) { return saveEdit(coordinator, std::move(edited)); }, picker_,
      this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

QCoro::Task<void> TasksPage::saveEdit(CoordinatorApi* coordinator, EntryItem edited) {
  // An exception here skips the toast and passes to whoever awaits the task returned to the
  // dialog.
  co_await coordinator->entries().editEntry(edited);
  coordinator->presentToast(ToastItem(LocalizedMessage::literal(edited.content),
                                      LocalizedMessage::keyed(QStringLiteral("memoUpdated"))),
                            kUpdatedToastDuration);
}

void TasksPage::resizeEvent(QResizeEvent* event) {
  // The base class goes first: it can show or hide the vertical scroll bar, which changes the
  // viewport width that arrange() reads.
  QScrollArea::resizeEvent(event);
  arrange();
}

void TasksPage::arrange() {
  const int w = viewport()->width();
  const bool compact = w < 860;
  // Widths of 480, 600 and 1000 give side margins of 18, 28 and 40. The margins lie inside the
  // column, so its maximum width grows by both sides to leave the content its full
  // kMaxContentWidth.
  const int side = w < 500 ? 18 : compact ? 28 : 40;
  sections_->setContentsMargins(side, compact ? 36 : 48, side, compact ? 28 : 36);
  if (auto* layout = static_cast<CenteredColumnLayout*>(widget()->layout()))
    layout->setMaxWidth(ConsolePage::kMaxContentWidth + 2 * side);
  sections_->itemAt(1)->spacerItem()->changeSize(0, compact ? 16 : 24);
  sections_->itemAt(6)->spacerItem()->changeSize(0, compact ? 32 : 40);

  // A spacer changed after it was added takes effect only once its layout is invalidated.
  sections_->invalidate();
}

// Stacks the two controls on a narrow page and puts them side by side from kNarrowControlsBelow
// on. The height set here follows from the width and the size hint, not from the present height,
// so the resize event it causes arrives at the same height and the calls settle.
void TasksPage::arrangeControls() {
  const int inner = controls_->width();
  const int controlsHeight = segments_->sizeHint().height();
  if (inner < kNarrowControlsBelow) {
    segments_->setGeometry(0, 0, inner, controlsHeight);
    search_->setGeometry(0, controlsHeight + 10, inner, MemoSearchField::kHeight);
    controls_->setFixedHeight(controlsHeight + 10 + MemoSearchField::kHeight);
  } else {
    const int rowHeight = std::max(controlsHeight, int(MemoSearchField::kHeight));
    segments_->setGeometry(0, (rowHeight - controlsHeight) / 2, kSegmentsWidth, controlsHeight);
    // The search field is right-aligned and keeps at least 16 from the segments. With an inner
    // width of 800 it takes its full 420 and starts at 380; with 600 it gets 600 - 230 - 16 = 354
    // and starts at 246.
    const int searchWidth = std::min(kSearchMaxWidth, inner - kSegmentsWidth - 16);
    search_->setGeometry(inner - searchWidth, (rowHeight - MemoSearchField::kHeight) / 2,
                         searchWidth, MemoSearchField::kHeight);
    controls_->setFixedHeight(rowHeight);
  }
}

}  // namespace orvane
