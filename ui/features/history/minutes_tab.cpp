/*
 * Fills the body of a meeting's summary or to-do tab with one of two layouts: an inline options
 * editor, or a template row above the minutes content. show() picks the layout, deletes the
 * widgets of the other one and calls the matching rebuild function. The editor outlives repeated
 * calls while its identity and save permission stay the same, whereas the content is built anew on
 * each call. The parts are held in QPointers, so deleting one clears its pointer and a second
 * delete does nothing. The open flag is not stored here: the callbacks report a wish through
 * setOptionsOpen_, and the flag comes back as an argument of show().
 */
#include "ui/features/history/minutes_tab.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/src/meeting/meeting_summary_formatter.h"
#include "core/src/meeting/meeting_todo_formatter.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "core/src/util/without_answer.h"
#include "ui/features/history/history_panels.h"
#include "ui/features/history/minutes_tab_state.h"
#include "ui/features/meeting/meeting_minutes_options.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/texts/stored_errors.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/selectable_text.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

constexpr int kSummaryRowGap = 12;
constexpr int kTodoCircle = 16;
constexpr qreal kTodoCircleStroke = 1.6;

Logger minutesLog() {
  return Logger(QStringLiteral("orvane.ui.history"));
}

// One to-do: an empty circle and the selectable text, a line below unless it is the last.
class TodoRow : public ThemedWidget {
 public:
  TodoRow(const Theme& theme, const QString& todo, bool divider, QWidget* parent)
      : ThemedWidget(theme, parent), divider_(divider) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(12);
    // This plain child just reserves the square in the layout; paintEvent() draws the ring at its
    // geometry.
    auto* circle = new QWidget(this);
    circle->setFixedSize(kTodoCircle, kTodoCircle);
    row->addWidget(circle, 0, Qt::AlignTop);
    circle_ = circle;
    auto* text = new SelectableText(theme, todo, OrvaneTextRole::bodyReading, this);
    row->addWidget(text, 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors().inkTertiary, kTodoCircleStroke));
    // With the top margin of 10 the ring's box starts 13 pixels below the row's top.
    const QRectF box = QRectF(circle_->geometry()).translated(0, 3);
    // The inset is half the 1.6 stroke, which keeps the whole ring inside its box.
    painter.drawEllipse(box.adjusted(0.8, 0.8, -0.8, -0.8));
    if (divider_)
      painter.fillRect(QRectF(0, height() - 1, width(), 1), colors().hairline);
  }

 private:
  bool divider_;
  QWidget* circle_;
};

}  // namespace

// The tab stays empty until the first show(). Theme and context are kept by reference, so both
// must outlive it.
MinutesTab::MinutesTab(const Theme& theme, AppContext& context, bool todoTab,
                       std::function<void(bool)> setOptionsOpen, QWidget* parent)
    : ThemedWidget(theme, parent),
      theme_(theme),
      context_(context),
      todoTab_(todoTab),
      setOptionsOpen_(std::move(setOptionsOpen)),
      column_(new QVBoxLayout(this)) {
  setObjectName(todoTab ? QStringLiteral("history-todos-tab")
                        : QStringLiteral("history-summary-tab"));
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
}

void MinutesTab::show(const HistoryRecord& record, bool optionsOpen) {
  if (minutesOptionsShow(record, optionsOpen)) {
    // The Change template button is a child of the row and the status card a child of the content,
    // so their pointers are cleared along with the parents.
    delete summaryRow_;
    delete content_;
    delete statusCard_;
    rebuildOptions(record, optionsOpen);
    return;
  }
  delete options_;
  // The identity goes together with the editor, so optionsIdentity() is empty while the content
  // shows.
  optionsIdentity_.clear();
  rebuildContent(record);
}

void MinutesTab::rebuildOptions(const HistoryRecord& record, bool optionsOpen) {
  const QString identity = MeetingMinutesInlineOptions::identityFor(record.id, optionsOpen);
  const bool notStarted = record.meetingMinutesStatus == MeetingMinutesStatus::notStarted;
  if (options_ && identity == optionsIdentity_) {
    // Same editor: only whether saving is allowed follows the record. The editor keeps what
    // the user typed, so it is rebuilt only when that flag changes.
    if (options_->property("canSave").toBool() == canGenerateMinutes(record))
      return;
  }
  delete options_;
  optionsIdentity_ = identity;
  const AppL10n l10n = context_.l10n();
  MeetingMinutesInlineOptions::Options options;
  // The editor starts from the template as shown, not as stored: a record stored as projectSync
  // opens on actions.
  options.start = {shownMinutesTemplate(record.meetingMinutesTemplate),
                   record.meetingMinutesCustomPrompt, record.meetingMinutesCustomTemplate};
  options.saveLabel = l10n.string(notStarted ? QStringLiteral("uiGenerateMinutes")
                                             : QStringLiteral("uiRegenerateMinutes"));
  options.canSave = canGenerateMinutes(record);
  // Minutes that were never started keep the editor visible whatever the open flag says, so a
  // cancel button would have nothing to go back to.
  options.showsCancel = !notStarted;
  options.onCancel = [this] { setOptionsOpen_(false); };
  // The callback outlives the `record` reference, so it captures a copy of the id and the
  // coordinator's address.
  CoordinatorApi* coordinator = &context_.coordinator();
  const QString id = record.id;
  options.onSave = [this, coordinator, id](MeetingMinutesTemplate chosen,
                                           const QString& instructions,
                                           const QString& customTemplate) {
    // The request runs detached and its bool answer is dropped, so the next line closes the editor
    // without waiting for the outcome. If the minutes were never started, the editor stays until
    // show() gets a record with another status.
    detach(
        withoutAnswer(coordinator->retryMeetingMinutes(id, instructions, customTemplate, chosen)),
        minutesLog(), QStringLiteral("regenerating meeting notes failed"));
    setOptionsOpen_(false);
  };
  options_ = new MeetingMinutesInlineOptions(theme_, l10n, std::move(options), this);
  options_->setObjectName(identity);
  // rebuildOptions() reads this property back to detect a change of permission, so it must hold
  // the same value as options.canSave.
  options_->setProperty("canSave", canGenerateMinutes(record));
  column_->addWidget(options_);
}

void MinutesTab::rebuildContent(const HistoryRecord& record) {
  // The old parts go first because the new ones are appended to the end of the column; otherwise
  // both sets would show.
  delete summaryRow_;
  delete content_;
  delete statusCard_;
  const AppL10n l10n = context_.l10n();
  const StoredErrorLookup lookup = storedErrorLookup(l10n);

  const MeetingMinutesTemplate shown = shownMinutesTemplate(record.meetingMinutesTemplate);
  auto* summaryRow = new HistoryPanel(theme_, false, this);
  summaryRow->setObjectName(QStringLiteral("history-minutes-summary-row"));
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  row->addWidget(
      new SymbolIcon(
          theme_, shownTemplateSymbol(shown), 16,
          [](const OrvaneColors& c) { return c.inkSecondary; }, SymbolWeight::regular, summaryRow),
      0, Qt::AlignVCenter);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  auto* name = new TextBlockView(
      theme_, l10n.string(shownTemplateNameKey(shown)), OrvaneTextRole::rowTitle,
      [](const OrvaneColors& c) { return c.ink; }, summaryRow);
  name->setObjectName(QStringLiteral("history-minutes-template"));
  names->addWidget(name);
  // The note tells that extra instructions accompany a built-in template; a custom template gets
  // no such note.
  if (shown != MeetingMinutesTemplate::custom && !record.meetingMinutesCustomPrompt.isEmpty()) {
    auto* note = new TextBlockView(
        theme_, l10n.string(QStringLiteral("uiSupplementalRequirements")),
        OrvaneTextRole::rowDetail, [](const OrvaneColors& c) { return c.inkTertiary; }, summaryRow);
    note->setObjectName(QStringLiteral("history-minutes-supplemental"));
    names->addWidget(note);
  }
  row->addLayout(names, 1);
  row->setAlignment(names, Qt::AlignVCenter);
  // The same rule that permits saving in the editor gates opening it from here.
  auto* change = new OrvaneSecondaryButton(
      theme_, l10n.string(QStringLiteral("uiChangeTemplate")),
      onlyWhen(canGenerateMinutes(record), [this] { setOptionsOpen_(true); }), summaryRow);
  change->setObjectName(QStringLiteral("history-change-template"));
  row->addWidget(change, 0, Qt::AlignVCenter);
  summaryRow->column()->addLayout(row);
  summaryRow_ = summaryRow;
  changeTemplate_ = change;
  column_->addWidget(summaryRow);

  auto* content = new QWidget(this);
  auto* contentColumn = new QVBoxLayout(content);
  // The gap is the content's own top margin, as the column has no spacing; the options editor in
  // the same column therefore gets no gap.
  contentColumn->setContentsMargins(0, kSummaryRowGap, 0, 0);
  contentColumn->setSpacing(0);
  const MinutesStatusState state = minutesStatusState(record);
  // Anything but the content state replaces both the to-dos and the summary with a card, even if
  // the record still holds older ones.
  if (state != MinutesStatusState::content) {
    const MinutesStatusCopy copy = minutesStatusCopy(record, state, todoTab_);
    // copy.text may be a message key or a stored error, and the lookup turns either into the text
    // shown.
    statusCard_ = new StatusCard(theme_, context_.motion(), l10n.string(copy.titleKey),
                                 resolveStoredError(copy.text, lookup), copy.spinner, content);
    contentColumn->addWidget(statusCard_);
  } else if (todoTab_) {
    // Emptiness is tested after normalizing, so a stored list that normalizes to nothing also
    // shows the message.
    const QStringList todos = meeting_todo_formatter::normalizedTodos(record.todos);
    if (todos.isEmpty()) {
      contentColumn->addWidget(
          new ReadOnlyBody(theme_, l10n.string(QStringLiteral("uiNoToDosDetected")), {}, content));
    } else {
      auto* panel = new HistoryPanel(theme_, false, content);
      panel->setObjectName(QStringLiteral("history-todo-panel"));
      // Of three to-dos, rows 0 and 1 get a divider and row 2 does not.
      for (qsizetype i = 0; i < todos.size(); ++i)
        panel->column()->addWidget(new TodoRow(theme_, todos[i], i + 1 < todos.size(), panel));
      contentColumn->addWidget(panel);
    }
  } else {
    const QString text =
        record.summary.isEmpty()
            ? l10n.string(QStringLiteral("uiMeetingMinutesWillAppearHereWhenGenerated"))
            : meeting_summary_formatter::formatted(record.summary);
    contentColumn->addWidget(new ReadOnlyBody(theme_, text, {}, content));
  }
  content_ = content;
  column_->addWidget(content);
}

MeetingMinutesInlineOptions* MinutesTab::options() const {
  return options_;
}

OrvaneSecondaryButton* MinutesTab::changeTemplateButton() const {
  return changeTemplate_;
}

StatusCard* MinutesTab::statusCard() const {
  return statusCard_;
}

}  // namespace orvane
