#pragma once

#include <QPointer>
#include <functional>

#include "core/src/capture/entry_item.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/hover_pressable.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace orvane {

class SymbolIcon;

// What the page hands a row of the tasks list.
struct RecordRowModel {
  EntryItem entry;
  // The current time, read once by the page per build.
  Instant now;
  bool busy = false;
  bool actionsOpen = false;
};

// The row's callbacks; each goes back to the page.
struct RecordRowActions {
  std::function<void()> toggleDone;
  std::function<void()> enableNotifications;
  std::function<void()> retryReminder;
  std::function<void()> toggleActions;
  std::function<void()> edit;
  std::function<void()> remove;
};

// The completion box of a to-do: an 18 x 18 rounded square, filled and ticked when done.
class TaskCheckbox : public HoverPressable {
  Q_OBJECT

 public:
  explicit TaskCheckbox(const Theme& theme, QWidget* parent = nullptr);
  void setChecked(bool checked);
  bool isChecked() const { return checked_; }
  QSize sizeHint() const override { return QSize(18, 18); }

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  bool checked_ = false;
};

// A compact 26 x 24 symbol button of a row's actions, its label as tooltip.
class RowIconButton : public HoverPressable {
  Q_OBJECT

 public:
  RowIconButton(const Theme& theme, bool destructive, QWidget* parent = nullptr);
  void setSymbol(const QString& symbol, const QString& label);
  const QString& symbol() const { return symbol_; }
  QSize sizeHint() const override { return QSize(26, 24); }

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString symbol_;
  bool destructive_;
};

// A text link in the `warning` colour, 12 pixels, without inner space.
class RowLink : public HoverPressable {
  Q_OBJECT

 public:
  explicit RowLink(const Theme& theme, QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString text_;
};

// One quick-capture entry in the tasks list: its completion box or note mark, its content
// (selectable) with the source and kind, its deadline, reminder and reminder status, and its
// actions. Below 520 wide the schedule stands under the content. It keeps no state: every
// action goes to the page.
class RecordRow : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kNarrowBelow = 520;
  static constexpr qreal kScheduleShare = 0.38;

  RecordRow(const Theme& theme, RecordRowActions actions, QWidget* parent = nullptr);

  void setModel(RecordRowModel model, const AppL10n& l10n);
  const RecordRowModel& model() const { return model_; }
  bool isNarrow() const { return narrow_; }

  // The parts, for tests.
  TaskCheckbox* checkbox() const { return checkbox_; }
  SymbolIcon* noteMark() const { return noteMark_; }
  SymbolIcon* statusSymbol() const { return statusSymbol_; }
  QLabel* contentLabel() const { return content_; }
  QLabel* metaLabel() const { return meta_; }
  RowLink* link() const { return link_; }
  QStringList scheduleLines() const;
  QLabel* statusLabel() const { return status_; }
  RowIconButton* editButton() const { return edit_; }
  RowIconButton* deleteButton() const { return delete_; }
  RowIconButton* toggleButton() const { return toggle_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void themeChanged() override;

 private:
  void apply();
  void applyWidth();

  RecordRowActions actions_;
  RecordRowModel model_;
  std::optional<AppL10n> l10n_;
  bool narrow_ = false;

  QHBoxLayout* outer_;
  QBoxLayout* middle_;
  SymbolIcon* noteMark_;
  TaskCheckbox* checkbox_;
  QWidget* contentColumn_;
  QLabel* content_;
  SymbolIcon* statusSymbol_;
  QLabel* meta_;
  RowLink* link_;
  QWidget* scheduleColumn_;
  QVBoxLayout* scheduleLayout_;
  QList<QLabel*> schedule_;
  QLabel* status_;
  RowIconButton* edit_;
  RowIconButton* delete_;
  RowIconButton* toggle_;
};

}  // namespace orvane
