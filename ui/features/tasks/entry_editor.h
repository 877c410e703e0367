#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QTimeZone>
#include <functional>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "ui/features/tasks/entry_edit.h"
#include "ui/features/tasks/entry_time_picker.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/hover_pressable.h"

class QLineEdit;
class QPlainTextEdit;

namespace orvane {

class Clock;
class OrvaneIconButton;
class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class RedesignTogglePill;
class TextBlockView;
template <typename T>
class MemoSegments;

// One time field of the editor: its label, the text field with the pattern as hint, and a
// button that picks a date and time.
class EntryTimeField : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kNarrowBelow = 350;
  static constexpr int kLabelWidth = 120;

  EntryTimeField(const Theme& theme, const QString& symbol, const QString& hint,
                 QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setEnabledForInput(bool enabled, std::function<void()> pick);
  QLineEdit* edit() const { return edit_; }
  OrvaneIconButton* pickButton() const { return pick_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TextBlockView* label_;
  QLineEdit* edit_;
  OrvaneIconButton* pick_;
  bool narrow_ = false;
};

// The switch of the deadline: its label and an on/off pill; pressing anywhere turns it.
class EditorSwitch : public HoverPressable {
  Q_OBJECT

 public:
  EditorSwitch(const Theme& theme, QWidget* parent = nullptr);
  void setLabel(const QString& label);
  void setValue(bool value);
  bool value() const;

 private:
  TextBlockView* label_;
  RedesignTogglePill* pill_;
};

// The editor of one quick-capture entry, shown in a dialog: its kind, content, deadline and
// reminder time. Saving validates the fields, builds the edited entry and awaits `save`; a
// failure keeps the dialog open with its fields and one error line.
class EntryEditor : public ThemedWidget {
  Q_OBJECT

 public:
  using Save = std::function<QCoro::Task<void>(EntryItem edited)>;
  static constexpr int kContentWidth = 484;

  EntryEditor(const Theme& theme, const AppL10n& l10n, const Clock& clock, EntryItem entry,
              Save save, EntryTimePicker picker = dialogTimePicker(),
              QTimeZone zone = QTimeZone::systemTimeZone(), QWidget* parent = nullptr);
  ~EntryEditor() override;

  // Validates and saves; ignored while a save runs.
  void requestSave();
  // Fills a time field from the pickers.
  void pick(QLineEdit* field);
  void chooseKind(EntryKind kind);
  void setDeadlineOn(bool on);

  const EntryEditorFields& fields() const { return fields_; }
  bool isSaving() const { return saving_; }
  const std::optional<QString>& errorText() const { return error_; }

  QPlainTextEdit* contentEdit() const { return content_; }
  EntryTimeField* deadlineField() const { return deadline_; }
  EntryTimeField* reminderField() const { return reminder_; }
  EditorSwitch* deadlineSwitch() const { return switch_; }
  OrvanePrimaryButton* saveButton() const { return saveButton_; }
  OrvaneSecondaryButton* cancelButton() const { return cancelButton_; }
  MemoSegments<EntryKind>* kindControl() const { return kinds_; }
  TextBlockView* errorLine() const { return errorLine_; }

 signals:
  // The dialog should close: after a save, or on Cancel.
  void closeRequested(bool saved);

 private:
  static QCoro::Task<void> runSave(QPointer<EntryEditor> self, Save save, EntryItem edited);
  static QCoro::Task<void> runPick(QPointer<EntryEditor> self, EntryTimePicker picker,
                                   QPointer<QLineEdit> field, QDate today, QTime time);
  void readFields();
  void refresh();

  AppL10n l10n_;
  const Clock& clock_;
  EntryItem entry_;
  Save save_;
  EntryTimePicker picker_;
  QTimeZone zone_;
  EntryEditorFields fields_;
  bool saving_ = false;
  std::optional<QString> error_;

  MemoSegments<EntryKind>* kinds_;
  QPlainTextEdit* content_;
  EditorSwitch* switch_;
  EntryTimeField* deadline_;
  EntryTimeField* reminder_;
  TextBlockView* note_;
  TextBlockView* errorLine_;
  OrvaneSecondaryButton* cancelButton_;
  OrvanePrimaryButton* saveButton_;
};

}  // namespace orvane
