#pragma once

#include <QPointer>

#include "core/src/util/instant.h"
#include "ui/kit/widgets/history_card_copy.h"
#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

class OrvaneIconButton;

// One card of the history feed (a dictation, a meeting or an agent answer): the time and kind
// on the left, title, summary and meta in the middle, and a trailing view or a delete button.
// Stateless: callers give it prepared texts.
class HistoryRow : public HoverPressable {
  Q_OBJECT

 public:
  struct Inputs {
    Instant time;
    bool filledDot = false;  // meetings
    QString kindLabel;
    HistoryCardCopy copy;
    QString locale;  // formats the time
  };

  HistoryRow(const Theme& theme, Inputs inputs, std::function<void()> onTap,
             QWidget* parent = nullptr);

  void setInputs(Inputs inputs);
  const Inputs& inputs() const { return inputs_; }
  void setOnDelete(std::function<void()> onDelete);
  // A view shown at the end instead of the delete button; the row owns it.
  void setTrailing(QWidget* trailing);

  // The time as shown ("5:07 PM", "17:07").
  QString timeText() const;
  QColor summaryColor() const;
  OrvaneIconButton* deleteButton() const;
  QWidget* trailing() const { return trailing_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  qreal contentHeight() const;
  void arrange();
  int endWidth() const;

  Inputs inputs_;
  std::function<void()> onDelete_;
  OrvaneIconButton* delete_;
  QPointer<QWidget> trailing_;
};

}  // namespace orvane
