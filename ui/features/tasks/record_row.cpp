/*
 * Builds one row of the tasks list and the small pressable parts it is made of. The constructor
 * creates the widgets once; setModel stores the entry and the texts, and apply then writes texts,
 * colours, visibility and tap handlers into those widgets. apply ends in applyWidth, which
 * switches between the wide and the narrow arrangement and also runs on resizes. A theme change
 * repeats apply from the stored model. Taps only call the callbacks given at construction, so a
 * row changes when a new model arrives.
 */
#include "ui/features/tasks/record_row.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "ui/features/tasks/memo_texts.h"
#include "ui/kit/texts/task_deadline_label.h"
#include "ui/kit/theme/symbol_set.h"
#include "ui/kit/widgets/date_format.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {

namespace {

constexpr int kRowPaddingY = 16;
constexpr int kMarkGap = 14;
constexpr int kColumnGap = 16;
constexpr int kLineGap = 5;
constexpr int kNarrowScheduleGap = 8;
constexpr int kActionGap = 4;
constexpr int kStatusSymbolGap = 7;

TextSpec contentStyle() {
  return TextSpec{FontFamily::system, 16, 500, 1.35};
}
TextSpec scheduleStyle() {
  return TextSpec{FontFamily::system, 14, 400, 1.3};
}
TextSpec linkStyle() {
  return TextSpec{FontFamily::system, 12, 500, 1.3};
}

void styleLabel(QLabel* label, const QFont& font, const QColor& color) {
  // Starts from the label's own palette, so the roles not set here, such as the selection colours,
  // are kept.
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  label->setPalette(palette);
}

QLabel* newLabel(QWidget* parent, bool selectable) {
  auto* label = new QLabel(parent);
  // QLabel's default format guesses whether a text is rich; entry content must appear literally
  // even if it looks like markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  if (selectable)
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

}  // namespace

TaskCheckbox::TaskCheckbox(const Theme& theme, QWidget* parent) : HoverPressable(theme, parent) {
  setFixedSize(18, 18);
}

void TaskCheckbox::setChecked(bool checked) {
  checked_ = checked;
  update();
}

void TaskCheckbox::paintContent(QPainter& painter, State) {
  const OrvaneColors& c = colors();
  painter.setRenderHint(QPainter::Antialiasing);
  // Insets by half of the 1.5 pen, so the outline, centred on the box edge, runs from 0 to 18 and
  // is not clipped.
  const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  painter.setPen(QPen(c.inkMuted, 1.5));
  painter.setBrush(checked_ ? c.inkMuted : QColor(Qt::transparent));
  painter.drawRoundedRect(box, 5, 5);
  if (checked_) {
    QPen tick(c.panel, 1.8);
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    painter.setPen(tick);
    painter.setBrush(Qt::NoBrush);
    // Points in the coordinates of the 18 x 18 box; they do not scale, so they rely on the fixed
    // size set in the constructor.
    const QPolygonF mark{QPointF(5, 9.2), QPointF(7.8, 12), QPointF(13, 6.4)};
    painter.drawPolyline(mark);
  }
}

RowIconButton::RowIconButton(const Theme& theme, bool destructive, QWidget* parent)
    : HoverPressable(theme, parent), destructive_(destructive) {
  setFixedSize(26, 24);
}

void RowIconButton::setSymbol(const QString& symbol, const QString& label) {
  symbol_ = symbol;
  setSemanticLabel(label);
  setToolTip(label);
  update();
}

void RowIconButton::paintContent(QPainter& painter, State state) {
  const OrvaneColors& c = colors();
  if (state.hovered) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.sunken);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  theme().symbols().paint(painter, QRectF(rect()), symbol_, 13,
                          destructive_ ? c.danger : c.inkTertiary, SymbolWeight::semibold);
}

RowLink::RowLink(const Theme& theme, QWidget* parent) : HoverPressable(theme, parent) {
  setPressedScale(1);
}

void RowLink::setText(const QString& text) {
  text_ = text;
  setSemanticLabel(text);
  updateGeometry();
  update();
}

QSize RowLink::sizeHint() const {
  const QFont font = theme().font(linkStyle());
  // Rounds up and adds a spare pixel, so that drawElidedLine does not shorten a text that should
  // just fit: an advance of 70.2 asks for 72.
  return QSize(int(std::ceil(textAdvance(font, text_))) + 1,
               int(std::ceil(theme().lineHeight(linkStyle()))));
}

void RowLink::paintContent(QPainter& painter, State state) {
  QFont font = theme().font(linkStyle());
  font.setUnderline(state.hovered);
  drawElidedLine(painter, QRectF(rect()), text_, font, colors().warning);
}

// Creates the parts without texts or handlers; those wait for the first setModel. The order in
// which items enter outer_ and middle_ matters, because applyWidth finds the spacers by position.
RecordRow::RecordRow(const Theme& theme, RecordRowActions actions, QWidget* parent)
    : ThemedWidget(theme, parent), actions_(std::move(actions)) {
  outer_ = new QHBoxLayout(this);
  outer_->setContentsMargins(0, kRowPaddingY, 0, kRowPaddingY);
  outer_->setSpacing(0);

  noteMark_ = new SymbolIcon(
      theme, QStringLiteral("doc.text"), 14, [](const OrvaneColors& c) { return c.inkMuted; },
      SymbolWeight::medium, this);
  noteMark_->setFixedSize(18, 18);
  noteMark_->setObjectName(QStringLiteral("row-note-mark"));
  checkbox_ = new TaskCheckbox(theme, this);
  checkbox_->setObjectName(QStringLiteral("row-checkbox"));
  // Note mark and checkbox share this slot: apply shows exactly one of them, depending on the
  // kind. The stretch keeps the shown one at the top of a tall row.
  auto* lead = new QVBoxLayout;
  lead->setContentsMargins(0, 2, 0, 0);
  lead->addWidget(noteMark_);
  lead->addWidget(checkbox_);
  lead->addStretch();
  outer_->addLayout(lead);
  outer_->addSpacing(kMarkGap);

  // The content column: content and status symbol, the meta line, the link.
  contentColumn_ = new QWidget(this);
  auto* contentLayout = new QVBoxLayout(contentColumn_);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->setSpacing(kLineGap);
  auto* firstLine = new QHBoxLayout;
  firstLine->setSpacing(kStatusSymbolGap);
  content_ = newLabel(contentColumn_, true);
  content_->setObjectName(QStringLiteral("row-content"));
  statusSymbol_ =
      new SymbolIcon(theme, QStringLiteral("bell"), 10, {}, SymbolWeight::semibold, contentColumn_);
  statusSymbol_->setObjectName(QStringLiteral("row-status-symbol"));
  // The label is capped at its text's width, so the status symbol follows the text.
  firstLine->addWidget(content_, 1);
  firstLine->addWidget(statusSymbol_, 0, Qt::AlignTop);
  firstLine->addStretch(0);
  contentLayout->addLayout(firstLine);
  meta_ = newLabel(contentColumn_, true);
  meta_->setObjectName(QStringLiteral("row-meta"));
  contentLayout->addWidget(meta_);
  link_ = new RowLink(theme, contentColumn_);
  link_->setObjectName(QStringLiteral("row-link"));
  contentLayout->addWidget(link_, 0, Qt::AlignLeft);

  scheduleColumn_ = new QWidget(this);
  scheduleLayout_ = new QVBoxLayout(scheduleColumn_);
  scheduleLayout_->setContentsMargins(0, 0, 0, 0);
  scheduleLayout_->setSpacing(kLineGap);
  status_ = newLabel(scheduleColumn_, false);
  status_->setObjectName(QStringLiteral("row-status"));
  scheduleLayout_->addWidget(status_);

  middle_ = new QBoxLayout(QBoxLayout::LeftToRight);
  middle_->setSpacing(0);
  middle_->addWidget(contentColumn_, 1, Qt::AlignTop);
  // Item 1 of middle_, which applyWidth resizes by that index; an item inserted before it would
  // break the lookup.
  middle_->addSpacing(kColumnGap);
  middle_->addWidget(scheduleColumn_, 0, Qt::AlignTop);
  outer_->addLayout(middle_, 1);
  // Becomes the second to last item of outer_ once the action row is added, and applyWidth reaches
  // it as count() - 2. Anything appended after the action row would shift that.
  outer_->addSpacing(kMarkGap);

  auto* actionRow = new QHBoxLayout;
  actionRow->setSpacing(kActionGap);
  edit_ = new RowIconButton(theme, false, this);
  edit_->setObjectName(QStringLiteral("row-edit"));
  delete_ = new RowIconButton(theme, true, this);
  delete_->setObjectName(QStringLiteral("row-delete"));
  toggle_ = new RowIconButton(theme, false, this);
  toggle_->setObjectName(QStringLiteral("row-actions"));
  actionRow->addWidget(edit_);
  actionRow->addWidget(delete_);
  actionRow->addWidget(toggle_);
  outer_->addLayout(actionRow);
  outer_->setAlignment(actionRow, Qt::AlignTop);
}

QStringList RecordRow::scheduleLines() const {
  QStringList lines;
  for (QLabel* line : schedule_)
    lines << line->text();
  return lines;
}

// Keeps the model and the texts, so that a theme change can rebuild the row without asking the
// page.
void RecordRow::setModel(RecordRowModel model, const AppL10n& l10n) {
  model_ = std::move(model);
  l10n_ = l10n;
  apply();
}

void RecordRow::themeChanged() {
  // The labels hold copies of the theme's fonts and colours, so these have to be written again.
  apply();
  ThemedWidget::themeChanged();
}

// Writes the whole row from model_ and may run any number of times, since each call sets both the
// shown and the hidden state of the optional parts. Until the first setModel there are no texts,
// and an early theme change returns at once.
void RecordRow::apply() {
  if (!l10n_)
    return;
  const AppL10n& l10n = *l10n_;
  const OrvaneColors& c = colors();
  const EntryItem& entry = model_.entry;
  const EntryKind kind = entry.kind();
  const bool completed = entry.isCompleted();
  const bool busy = model_.busy;
  const EntryReminder* reminder = entry.reminder();
  // Turns a missing reminder into an empty optional, so the status comparisons below are simply
  // false for it.
  const std::optional<EntryReminderStatus> status =
      reminder ? std::optional(reminder->status) : std::nullopt;
  // While busy, each control gets an empty handler instead of its action. The choice is made when
  // the handlers are bound, so a change of busy takes effect only through another setModel.
  const auto whenIdle = [busy](const std::function<void()>& action) {
    return busy ? std::function<void()>() : action;
  };

  noteMark_->setVisible(kind == EntryKind::record);
  checkbox_->setVisible(kind != EntryKind::record);
  checkbox_->setChecked(completed);
  checkbox_->setSemanticLabel(l10n.string(completed ? QStringLiteral("captureReopenTask")
                                                    : QStringLiteral("captureCompleteTask")));
  checkbox_->setOnTap(whenIdle(actions_.toggleDone));

  QFont contentFont = theme().font(contentStyle());
  contentFont.setStrikeOut(completed);
  content_->setText(entry.content);
  styleLabel(content_, contentFont, completed ? c.inkMuted : c.ink);
  statusSymbol_->setVisible(kind == EntryKind::reminder);
  // As tall as the first line of text, so the symbol sits on its middle.
  statusSymbol_->setFixedSize(10, int(std::ceil(theme().lineHeight(contentStyle()))));
  if (status) {
    statusSymbol_->setName(
        *status == EntryReminderStatus::delivered ? QStringLiteral("checkmark.circle.fill")
        : *status == EntryReminderStatus::failed  ? QStringLiteral("exclamationmark.triangle.fill")
                                                  : QStringLiteral("bell"));
    statusSymbol_->setColor(
        [status](const OrvaneColors& colors) { return reminderStatusColor(colors, status); });
  }

  meta_->setText(entrySourceLabel(l10n, entry) + QStringLiteral(" · ") +
                 l10n.string(entryKindKey(kind)));
  styleLabel(meta_, theme().font(textSpec(OrvaneTextRole::eyebrow).withTracking(0)),
             completed ? c.inkFaint : c.inkMuted);

  const bool needsLink =
      status == EntryReminderStatus::pendingAuthorization || status == EntryReminderStatus::failed;
  link_->setVisible(needsLink);
  // Text and handler are set only while the link is shown. A failed reminder offers a retry; the
  // other case, missing authorization, offers to enable notifications.
  if (needsLink) {
    const bool failed = status == EntryReminderStatus::failed;
    link_->setText(l10n.string(failed ? QStringLiteral("captureRetryReminder")
                                      : QStringLiteral("captureEnableNotifications")));
    link_->setOnTap(whenIdle(failed ? actions_.retryReminder : actions_.enableNotifications));
  }

  // The schedule: deadline, reminder, "Unscheduled" or the note's creation time.
  QStringList lines;
  const QString localeName = l10n.localizations().canonicalLocale();
  if (entry.task) {
    std::optional<QString> due;
    // A due date takes precedence over a due time and is inserted as it stands, without the
    // deadline formatter.
    if (entry.task->dueDate)
      due = *entry.task->dueDate;
    else if (entry.task->dueAt)
      due =
          taskDeadlineLabel(EntryTask{entry.task->dueAt, {}, {}, {}}, l10n, localeName, model_.now);
    if (due)
      lines << l10n.lookup(QStringLiteral("captureDueTime"), {{QStringLiteral("time"), *due}});
    if (reminder)
      lines << l10n.lookup(
          QStringLiteral("captureReminderTime"),
          {{QStringLiteral("time"), taskDeadlineLabel(EntryTask{reminder->remindAt, {}, {}, {}},
                                                      l10n, localeName, model_.now)
                                        .value_or(QString())}});
    if (!due && !reminder)
      lines << l10n.string(QStringLiteral("captureUnscheduled"));
  } else {
    lines << formatDate(entry.createdAt, DatePattern::yMMMd, localeName) + u' ' +
                 formatDate(entry.createdAt, DatePattern::jm, localeName);
  }
  // Labels are reused from one model to the next, and only the difference in count is deleted or
  // created. Deleting a label also takes it out of the layout.
  while (schedule_.size() > lines.size())
    delete schedule_.takeLast();
  while (schedule_.size() < lines.size()) {
    QLabel* line = newLabel(scheduleColumn_, true);
    line->setObjectName(QStringLiteral("row-schedule-line"));
    // The index equals the number of schedule lines so far, which is the place just before
    // status_, so the status stays last.
    scheduleLayout_->insertWidget(int(schedule_.size()), line);
    schedule_.append(line);
  }
  for (int i = 0; i < lines.size(); ++i) {
    schedule_[i]->setText(lines[i]);
    styleLabel(schedule_[i], theme().font(scheduleStyle()), c.ink);
  }
  status_->setVisible(status.has_value());
  if (status) {
    status_->setText(l10n.string(reminderStatusKey(*status)));
    styleLabel(status_,
               theme().font(textSpec(OrvaneTextRole::eyebrow).withSize(10.5).withTracking(0)),
               reminderStatusColor(c, status));
  }

  edit_->setSymbol(QStringLiteral("pencil"), l10n.string(QStringLiteral("memoEdit")));
  delete_->setSymbol(QStringLiteral("trash"), l10n.string(QStringLiteral("memoDelete")));
  edit_->setVisible(model_.actionsOpen);
  delete_->setVisible(model_.actionsOpen);
  edit_->setOnTap(whenIdle(actions_.edit));
  delete_->setOnTap(whenIdle(actions_.remove));
  toggle_->setSymbol(model_.actionsOpen ? QStringLiteral("xmark") : QStringLiteral("ellipsis"),
                     l10n.string(model_.actionsOpen ? QStringLiteral("memoCloseActions")
                                                    : QStringLiteral("memoMoreActions")));
  toggle_->setOnTap(whenIdle(actions_.toggleActions));
  // Has to come last: it measures the texts and fonts set above and looks at whether the status is
  // hidden.
  applyWidth();
}

// Fits the columns to the current width. It depends on the texts as well as on the width, so both
// apply and resizeEvent call it.
void RecordRow::applyWidth() {
  narrow_ = width() < kNarrowBelow;
  middle_->setDirection(narrow_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // The spacer between the columns: 8 under the content when narrow, 16 beside it when wide.
  if (QSpacerItem* gap = middle_->itemAt(1)->spacerItem())
    gap->changeSize(narrow_ ? 0 : kColumnGap, narrow_ ? kNarrowScheduleGap : 0);
  // Without alignment the schedule fills its cell under the content; beside the content it keeps
  // to the top.
  middle_->setAlignment(scheduleColumn_, narrow_ ? Qt::Alignment() : Qt::AlignTop);
  // The schedule takes its lines' width (at most 38 % of the row when wide); the content the rest.
  int scheduleWidth = 0;
  for (QLabel* line : schedule_)
    scheduleWidth =
        std::max(scheduleWidth, QFontMetrics(line->font()).horizontalAdvance(line->text()));
  // isHidden reports only the label's own flag. isVisible would also be false while the row itself
  // is not shown yet, and the status would be missing from the measured width.
  if (!status_->isHidden())
    scheduleWidth =
        std::max(scheduleWidth, QFontMetrics(status_->font()).horizontalAdvance(status_->text()));
  if (narrow_) {
    // Lifts both limits, since the fixed width of an earlier wide pass set the minimum and the
    // maximum.
    scheduleColumn_->setMinimumWidth(0);
    scheduleColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    // With a longest line of 240, a row 800 wide gives min(242, 304) = 242, while one 560 wide
    // gives min(242, 212) = 212 and the line wraps.
    scheduleColumn_->setFixedWidth(std::min(scheduleWidth + 2, int(width() * kScheduleShare)));
  }
  content_->setMaximumWidth(QFontMetrics(content_->font()).horizontalAdvance(content_->text()) + 2);
  const Qt::Alignment align = narrow_ ? Qt::AlignLeft : Qt::AlignRight;
  for (QLabel* line : schedule_)
    line->setAlignment(align);
  status_->setAlignment(align);
  outer_->itemAt(outer_->count() - 2)->spacerItem()->changeSize(narrow_ ? kColumnGap : kMarkGap, 0);
  // QSpacerItem::changeSize does not notify the layout, so the cached geometry must be dropped for
  // the new gaps to count.
  middle_->invalidate();
}

void RecordRow::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  // narrow_ still holds the previous arrangement here. A wide row is refitted on each resize
  // because its schedule limit is a share of the width; a narrow one has no such limit, so 500 to
  // 480 does nothing and 500 to 600 switches.
  if ((width() < kNarrowBelow) != narrow_ || !narrow_)
    applyWidth();
}

void RecordRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A separator along the top edge, half a logical pixel high, which is one device pixel at a
  // scale of 2.
  painter.fillRect(QRectF(0, 0, width(), 0.5), colors().hairline);
}

}  // namespace orvane
