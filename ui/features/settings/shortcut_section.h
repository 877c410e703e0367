#pragma once

#include <QPointer>
#include <functional>

#include "ui/features/settings/capture_recorder_pill.h"
#include "ui/features/settings/shortcut_section_model.h"
#include "ui/kit/widgets/page_parts.h"

namespace orvane {

class ChordMenuLabel;
class OrvaneGhostButton;
class StatusDot;
template <typename T>
class OrvaneMenuButton;

// What the shortcut group does with the user's choices; the reference action is absent while
// the application owns the table.
struct ShortcutSectionActions {
  std::function<void(ShortcutIntent, std::optional<StoredChord>)> bindChord;
  std::function<void(ShortcutIntent)> beginCapture;
  std::function<void(ShortcutIntent, std::optional<QString>)> bindRef;
  std::function<void()> reset;
};

// One intent's row: its title, the warning lines, and the registration dot and chord menu (or
// the capture prompt while this intent is captured).
class ShortcutSettingRow : public SettingRow {
  Q_OBJECT

 public:
  ShortcutSettingRow(const Theme& theme, QWidget* parent = nullptr);

  void apply(const ShortcutRowModel& model, const ShortcutSectionActions& actions);

  const ShortcutRowModel& model() const { return model_; }
  QStringList detailLines() const { return model_.detailLines; }
  OrvaneMenuButton<int>* menu() const { return menu_; }
  ChordMenuLabel* face() const { return face_; }
  StatusDot* dot() const { return dot_; }
  CaptureRecorderPill* capturePill() const { return pill_; }

 private:
  ShortcutRowModel model_;
  ShortcutSectionActions actions_;
  QWidget* lines_;
  StatusDot* dot_;
  ChordMenuLabel* face_;
  OrvaneMenuButton<int>* menu_;
  QPointer<CaptureRecorderPill> pill_;
};

// The shortcut group: a row per intent, the reset button and the section hint.
class ShortcutSection : public ThemedWidget {
  Q_OBJECT

 public:
  ShortcutSection(const Theme& theme, const QString& label, QWidget* parent = nullptr);

  void apply(const ShortcutSectionModel& model, ShortcutSectionActions actions,
             const QString& resetLabel);

  const QList<ShortcutSettingRow*>& rows() const { return rows_; }
  ShortcutSettingRow* row(ShortcutIntent intent) const;
  OrvaneGhostButton* resetButton() const { return reset_; }
  // Hidden without a hint.
  TextBlockView* hintView() const { return hintView_; }
  const std::optional<ShortcutSectionHint>& hint() const { return hint_; }

 private:
  QList<ShortcutSettingRow*> rows_;
  ShortcutSectionActions actions_;
  OrvaneGhostButton* reset_;
  TextBlockView* hintView_;
  std::optional<ShortcutSectionHint> hint_;
};

}  // namespace orvane
