#pragma once

#include <QDialog>

#include "ui/features/tasks/entry_editor.h"

namespace orvane {

// The modal dialog around the entry editor: its content scrolls when taller than the dialog;
// it closes after a save or on Cancel, never on a click outside.
class EntryEditorDialog : public QDialog {
  Q_OBJECT

 public:
  EntryEditorDialog(const Theme& theme, const AppL10n& l10n, const Clock& clock, EntryItem entry,
                    EntryEditor::Save save, EntryTimePicker picker, QWidget* parent = nullptr);

  EntryEditor* editor() const { return editor_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kMaxHeight = 720;
  void fit();

  QWidget* content_ = nullptr;
  EntryEditor* editor_;
};

}  // namespace orvane
