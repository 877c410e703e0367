/*
 * Shows a memo's kind, content and times for editing and hands the edited entry to a save
 * callback. User input goes into fields_, the rules in entry_edit adjust it, and refresh brings
 * the widgets in line with fields_, saving_ and error_. While saving_ is set the inputs are locked
 * and their handlers removed. Saving and picking run as detached coroutines that may outlive the
 * editor, so they hold guarded pointers and check them after waiting. The editor does not close
 * itself but emits closeRequested, with true after a successful save and false on cancel.
 */
#include "ui/features/tasks/entry_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <cmath>

#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/tasks/entry_time_text.h"
#include "ui/features/tasks/memo_segments.h"
#include "ui/features/tasks/memo_texts.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/redesign_toggle_pill.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

// The limits handed to the date picker; typed dates are not checked against them here.
const QDate kFirstPickableDay(2000, 1, 1);
const QDate kLastPickableDay(2100, 1, 1);
constexpr int kContentMinRows = 4;
constexpr int kContentMaxRows = 6;
constexpr int kFieldGap = 14;

Logger editorLog() {
  return Logger(QStringLiteral("orvane.ui.tasks"));
}

TextSpec fieldLabelStyle() {
  return TextSpec{FontFamily::system, 13, 400, 1.3};
}

// Gives bare declarations without a selector, so a caller can apply them directly or wrap them in
// one. The colours are written as #AARRGGBB, the form with alpha that Qt style sheets read.
QString fieldSheet(const OrvaneColors& c, int radius) {
  return QStringLiteral(
             "background: %1; color: %2; border: none; border-radius: %3px; padding: 6px 8px; "
             "selection-background-color: %4;")
      .arg(c.sunken.name(QColor::HexArgb), c.ink.name(QColor::HexArgb))
      .arg(radius)
      .arg(c.accentWash.name(QColor::HexArgb));
}

// The text and caption style are placeholders that callers replace through setStyledText.
TextBlockView* labelView(const Theme& theme, QWidget* parent) {
  auto* label = new TextBlockView(
      theme, QString(), OrvaneTextRole::caption,
      [](const OrvaneColors& c) { return c.inkTertiary; }, parent);
  return label;
}

}  // namespace

EntryTimeField::EntryTimeField(const Theme& theme, const QString& symbol, const QString& hint,
                               QWidget* parent)
    : ThemedWidget(theme, parent) {
  label_ = labelView(theme, this);
  edit_ = new QLineEdit(this);
  edit_->setPlaceholderText(hint);
  QFont font = theme.font(fieldLabelStyle());
  edit_->setFont(font);
  edit_->setStyleSheet(fieldSheet(theme.colors(), 6));
  pick_ = new OrvaneIconButton(theme, symbol, {}, QString(), false, this);
  // The style sheet has the colours written into it as text, so it must be rebuilt when the theme
  // changes.
  connect(&theme, &Theme::changed, this,
          [this, &theme] { edit_->setStyleSheet(fieldSheet(theme.colors(), 6)); });
  setMinimumHeight(32);
}

// The same text also names the icon button, which has no visible text of its own.
void EntryTimeField::setLabel(const QString& label) {
  label_->setStyledText(label, fieldLabelStyle(),
                        [](const OrvaneColors& c) { return c.inkTertiary; });
  pick_->setLabel(label);
  pick_->setToolTip(label);
}

// Disabling also drops the pick callback, so the icon button has nothing to run; enabling needs
// the callback passed again.
void EntryTimeField::setEnabledForInput(bool enabled, std::function<void()> pick) {
  edit_->setEnabled(enabled);
  pick_->setOnPressed(enabled ? std::move(pick) : std::function<void()>());
}

// Places the children by hand, because the label moves above the field when the width is small.
// Height follows from width: a label 17 high gives 32 in the wide form, with the label at y = 7,
// and 17 + 8 + 32 = 57 in the narrow form.
void EntryTimeField::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  narrow_ = width() < kNarrowBelow;
  const int fieldHeight = 32;
  const int labelHeight = label_->heightForWidth(narrow_ ? width() : kLabelWidth);
  if (narrow_) {
    label_->setGeometry(0, 0, width(), labelHeight);
    const int top = labelHeight + 8;
    edit_->setGeometry(0, top, width() - OrvaneIconButton::kSide - 4, fieldHeight);
    pick_->setGeometry(width() - OrvaneIconButton::kSide, top, OrvaneIconButton::kSide,
                       fieldHeight);
    // Changing the height here can cause another resize, but the width alone decides the layout,
    // so that pass arrives at the same height and it settles.
    setFixedHeight(top + fieldHeight);
  } else {
    label_->setGeometry(0, (fieldHeight - labelHeight) / 2, kLabelWidth, labelHeight);
    const int left = kLabelWidth + 14;
    edit_->setGeometry(left, 0, width() - left - OrvaneIconButton::kSide - 4, fieldHeight);
    pick_->setGeometry(width() - OrvaneIconButton::kSide, 0, OrvaneIconButton::kSide, fieldHeight);
    setFixedHeight(fieldHeight);
  }
}

EditorSwitch::EditorSwitch(const Theme& theme, QWidget* parent) : HoverPressable(theme, parent) {
  setPressedScale(1);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  label_ = labelView(theme, this);
  // Label and pill let mouse events through, so a click anywhere on the row reaches the switch
  // itself.
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  pill_ = new RedesignTogglePill(theme, false, this);
  pill_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(label_, 1, Qt::AlignVCenter);
  row->addWidget(pill_, 0, Qt::AlignVCenter);
}

void EditorSwitch::setLabel(const QString& label) {
  label_->setStyledText(label, TextSpec{FontFamily::system, 14, 500, 1.3},
                        [](const OrvaneColors& c) { return c.ink; });
  setSemanticLabel(label);
}

// Changes the display only. A tap runs the handler set by the owner, which then calls this with
// the new value.
void EditorSwitch::setValue(bool value) {
  pill_->setValue(value);
  setAccessibleDescription(value ? QStringLiteral("on") : QStringLiteral("off"));
}

bool EditorSwitch::value() const {
  return pill_->value();
}

// The initialiser of fields_ reads the members entry_ and zone_, as the parameters have been moved
// from by then. Both members must therefore stay declared before fields_.
EntryEditor::EntryEditor(const Theme& theme, const AppL10n& l10n, const Clock& clock,
                         EntryItem entry, Save save, EntryTimePicker picker, QTimeZone zone,
                         QWidget* parent)
    : ThemedWidget(theme, parent),
      l10n_(l10n),
      clock_(clock),
      entry_(std::move(entry)),
      save_(std::move(save)),
      picker_(std::move(picker)),
      zone_(std::move(zone)),
      fields_(initialEditorFields(entry_, clock.now(), zone_)) {
  setObjectName(QStringLiteral("entry-editor"));
  setFixedWidth(kContentWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* title = new TextBlockView(
      theme, l10n_.string(QStringLiteral("memoEdit")), OrvaneTextRole::sheetTitleSmall,
      [](const OrvaneColors& c) { return c.ink; }, this);
  column->addWidget(title);
  column->addSpacing(20);

  auto* typeLabel = labelView(theme, this);
  typeLabel->setStyledText(l10n_.string(QStringLiteral("memoType")), fieldLabelStyle(),
                           [](const OrvaneColors& c) { return c.inkTertiary; });
  column->addWidget(typeLabel);
  column->addSpacing(8);
  kinds_ = new MemoSegments<EntryKind>(
      theme, kEditorKinds, fields_.kind,
      [this](const EntryKind& kind) { return l10n_.string(entryKindKey(kind)); }, entryKindSymbol,
      [this](const EntryKind& kind) { chooseKind(kind); }, this);
  kinds_->setObjectName(QStringLiteral("editor-kind"));
  column->addWidget(kinds_);
  column->addSpacing(16);

  auto* contentLabel = labelView(theme, this);
  contentLabel->setStyledText(l10n_.string(QStringLiteral("captureContent")), fieldLabelStyle(),
                              [](const OrvaneColors& c) { return c.inkTertiary; });
  column->addWidget(contentLabel);
  column->addSpacing(8);
  content_ = new QPlainTextEdit(fields_.content, this);
  content_->setObjectName(QStringLiteral("editor-content"));
  content_->setFont(theme.font(TextSpec{FontFamily::system, 14, 400, 1.4}));
  // The selector keeps these rules on the text edit, so that its child widgets, such as the scroll
  // bar, do not take them on.
  content_->setStyleSheet(QStringLiteral("QPlainTextEdit { ") + fieldSheet(colors(), 8) + u'}');
  content_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // For a plain text edit the document height counts lines, not pixels. At a line spacing of 20,
  // two lines are raised to four and give 4 * 20 + 16 = 96 pixels; nine are cut to six and give
  // 136, and the rest scrolls.
  const auto fitContent = [this] {
    const int line = content_->fontMetrics().lineSpacing();
    const int lines =
        std::clamp(int(content_->document()->size().height()), kContentMinRows, kContentMaxRows);
    content_->setFixedHeight(lines * line + 16);
  };
  // Refreshing on each change lets the save button follow whether the content is blank.
  connect(content_, &QPlainTextEdit::textChanged, this, [this, fitContent] {
    fields_.content = content_->toPlainText();
    fitContent();
    refresh();
  });
  fitContent();
  column->addWidget(content_);

  column->addSpacing(16);
  switch_ = new EditorSwitch(theme, this);
  switch_->setObjectName(QStringLiteral("editor-deadline-switch"));
  switch_->setLabel(l10n_.string(QStringLiteral("captureSetDueTime")));
  column->addWidget(switch_);
  column->addSpacing(12);
  deadline_ = new EntryTimeField(theme, QStringLiteral("clock"),
                                 QStringLiteral("yyyy-MM-dd / yyyy-MM-dd HH:mm"), this);
  deadline_->setObjectName(QStringLiteral("editor-deadline"));
  deadline_->setLabel(l10n_.string(QStringLiteral("captureDeadlineOptional")));
  deadline_->edit()->setText(fields_.deadline);
  column->addWidget(deadline_);
  column->addSpacing(kFieldGap);
  reminder_ =
      new EntryTimeField(theme, QStringLiteral("bell"), QStringLiteral("yyyy-MM-dd HH:mm"), this);
  reminder_->setObjectName(QStringLiteral("editor-reminder"));
  reminder_->setLabel(l10n_.string(QStringLiteral("memoReminderTime")));
  reminder_->edit()->setText(fields_.reminder);
  column->addWidget(reminder_);
  column->addSpacing(8);
  note_ = new TextBlockView(
      theme, l10n_.string(QStringLiteral("captureDeadlineAndReminderAreIndependent")),
      OrvaneTextRole::caption, [](const OrvaneColors& c) { return c.inkMuted; }, this);
  column->addWidget(note_);
  // textEdited fires for typing but not for setText, so code that sets the text must bring fields_
  // up to date itself.
  connect(deadline_->edit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { fields_.deadline = text; });
  connect(reminder_->edit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { fields_.reminder = text; });

  column->addSpacing(12);
  errorLine_ = new TextBlockView(
      theme, QString(), OrvaneTextRole::caption, [](const OrvaneColors& c) { return c.danger; },
      this);
  errorLine_->setObjectName(QStringLiteral("editor-error"));
  column->addWidget(errorLine_);
  column->addSpacing(20);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancelButton_ = new OrvaneSecondaryButton(theme, l10n_.string(QStringLiteral("captureCancel")),
                                            {}, false, this);
  cancelButton_->setObjectName(QStringLiteral("editor-cancel"));
  saveButton_ =
      new OrvanePrimaryButton(theme, l10n_.string(QStringLiteral("captureSave")), {}, false, this);
  saveButton_->setObjectName(QStringLiteral("editor-save"));
  buttons->addWidget(cancelButton_);
  buttons->addSpacing(10);
  buttons->addWidget(saveButton_);
  column->addLayout(buttons);

  // Comes last because it touches nearly all the widgets created above.
  refresh();
  content_->setFocus();
}

EntryEditor::~EntryEditor() = default;

// Takes over what the widgets hold now. Called before fields_ is transformed or saved, so that no
// text set by program is missed.
void EntryEditor::readFields() {
  fields_.content = content_->toPlainText();
  fields_.deadline = deadline_->edit()->text();
  fields_.reminder = reminder_->edit()->text();
}

// The order matters: read the widgets, apply the rule, write the reminder back, then refresh.
// Without the first step the rule would work on old text and the write could undo the user's
// typing.
void EntryEditor::chooseKind(EntryKind kind) {
  if (saving_)
    return;
  readFields();
  fields_ = withEditorKind(fields_, kind, clock_.now(), zone_);
  reminder_->edit()->setText(fields_.reminder);
  refresh();
}

// Same sequence as chooseKind, with the deadline as the field that the rule may fill in.
void EntryEditor::setDeadlineOn(bool on) {
  if (saving_)
    return;
  readFields();
  fields_ = withDeadlineSwitch(fields_, on, clock_.now(), zone_);
  deadline_->edit()->setText(fields_.deadline);
  refresh();
}

// Derives visibility, locks and handlers from the state, so it can be called at any time and must
// be called after that state changes. It does not write the text fields; the callers do that.
void EntryEditor::refresh() {
  const bool isTask = fields_.kind != EntryKind::record;
  kinds_->setSelected(fields_.kind);
  content_->setReadOnly(saving_);
  content_->setEnabled(!saving_);
  switch_->setVisible(isTask);
  switch_->setValue(fields_.deadlineOn);
  switch_->setOnTap(saving_ ? std::function<void()>()
                            : [this] { setDeadlineOn(!fields_.deadlineOn); });
  deadline_->setVisible(isTask && fields_.deadlineOn);
  reminder_->setVisible(fields_.kind == EntryKind::reminder);
  note_->setVisible(isTask);
  // Guarded pointers, so a handler that runs after the line edit is gone passes null, which pick
  // ignores.
  const QPointer<QLineEdit> deadlineEdit(deadline_->edit());
  const QPointer<QLineEdit> reminderEdit(reminder_->edit());
  deadline_->setEnabledForInput(!saving_, [this, deadlineEdit] { pick(deadlineEdit); });
  reminder_->setEnabledForInput(!saving_, [this, reminderEdit] { pick(reminderEdit); });
  errorLine_->setVisible(error_.has_value());
  errorLine_->setStyledText(error_.value_or(QString()), textSpec(OrvaneTextRole::caption),
                            [](const OrvaneColors& c) { return c.danger; });
  cancelButton_->setOnPressed(saving_ ? std::function<void()>()
                                      : [this] { emit closeRequested(false); });
  // Blank content is caught here, but dates are not: a malformed one leaves the button usable and
  // shows the error line when pressed.
  const bool canSave = !saving_ && !fields_.content.trimmed().isEmpty();
  saveButton_->setOnPressed(canSave ? [this] { requestSave(); } : std::function<void()>());
  updateGeometry();
}

void EntryEditor::requestSave() {
  if (saving_)
    return;
  readFields();
  // Set before validation and taken back if that fails, so the fields can be edited again.
  saving_ = true;
  error_.reset();
  std::optional<EntryItem> edited;
  try {
    edited = editedEntry(entry_, fields_, clock_.now(), zone_);
  } catch (const EntryTimeFormatException&) {
    error_ = l10n_.string(QStringLiteral("captureEnterContentAndValidDates"));
    saving_ = false;
    refresh();
    return;
  }
  // Locks the controls before the save starts. The coroutine may finish within the call below, and
  // the resulting closeRequested may destroy the editor, so nothing here touches members after it.
  refresh();
  detach(runSave(QPointer<EntryEditor>(this), save_, std::move(*edited)), editorLog(),
         QStringLiteral("saving the memo failed"));
}

// Takes its own copies of the callback and the entry, because the editor may be destroyed while
// the save is pending. The save then still completes and a failure is still logged, but no widget
// is touched.
QCoro::Task<void> EntryEditor::runSave(QPointer<EntryEditor> self, Save save, EntryItem edited) {
  bool failed = false;
  try {
    co_await save(std::move(edited));
  } catch (const std::exception& failure) {
    editorLog().warning(QStringLiteral("the memo was not saved"),
                        QString::fromUtf8(failure.what()));
    failed = true;
  }
  if (!self)
    co_return;
  self->saving_ = false;
  if (failed) {
    self->error_ = self->l10n_.string(QStringLiteral("captureCouldNotSaveTheOriginal"));
    self->refresh();
    co_return;
  }
  self->refresh();
  // The signal is the last step, since a receiver may delete the editor in response.
  emit self->closeRequested(true);
}

// Does nothing unless both pickers are present, as a day without a clock time is not enough to
// fill the field.
void EntryEditor::pick(QLineEdit* field) {
  if (saving_ || !field || !picker_.pickDate || !picker_.pickTime)
    return;
  // Day and time are taken in the editor's zone, so the pickers start at the user's local date
  // even when UTC is already on another one. Seconds are cut: 14:37:52 is offered as 14:37.
  const QDateTime now = toDateTime(clock_.now()).toTimeZone(zone_);
  detach(runPick(QPointer<EntryEditor>(this), picker_, QPointer<QLineEdit>(field), now.date(),
                 QTime(now.time().hour(), now.time().minute())),
         editorLog(), QStringLiteral("picking a time failed"));
}

// Asks for the day, then the time. Cancelling either leaves the field as it was, and the editor
// and field are checked again after each wait because both may have gone meanwhile.
QCoro::Task<void> EntryEditor::runPick(QPointer<EntryEditor> self, EntryTimePicker picker,
                                       QPointer<QLineEdit> field, QDate today, QTime time) {
  const std::optional<QDate> day =
      co_await picker.pickDate(self, today, kFirstPickableDay, kLastPickableDay);
  if (!day || !self || !field)
    co_return;
  const std::optional<QTime> clockTime = co_await picker.pickTime(self, time);
  if (!clockTime || !self || !field)
    co_return;
  field->setText(QDateTime(*day, *clockTime, self->zone_).toString(kEntryDateTimePattern));
  // setText above does not emit textEdited, so without this fields_ would keep the old time.
  self->readFields();
}

}  // namespace orvane
