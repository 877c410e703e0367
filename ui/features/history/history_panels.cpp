/*
 * Paints rounded panels and fills them with text, an optional spinner or a row of buttons. The
 * base panel installs one padded column on itself and does the painting; the read-only body and
 * the status card only add their content to that column. The scrim sheet stands apart: it tints
 * its whole area, centres a narrower card in it, and watches its parent's resize events so that it
 * keeps covering the parent.
 */
#include "ui/features/history/history_panels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/widgets/meeting_progress_spinner.h"
#include "ui/kit/widgets/selectable_text.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

constexpr qreal kSheetRadius = 14;

// The sheet card of a scrim: the sheet surface.
class SheetSurface : public ThemedWidget {
 public:
  using ThemedWidget::ThemedWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    BoxStyle style = sheetDecoration(colors());
    style.radius = kSheetRadius;
    // The box fills the widget's whole rectangle and Qt clips painting to the widget, so a shadow
    // around the box would have no room.
    style.shadows.clear();
    paintBox(painter, QRectF(rect()), style);
  }
};

}  // namespace

HistoryPanel::HistoryPanel(const Theme& theme, bool accentBorder, QWidget* parent)
    : ThemedWidget(theme, parent), accentBorder_(accentBorder), column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column_->setSpacing(0);
}

void HistoryPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  BoxStyle style = panelDecoration(colors());
  style.shadows.clear();
  // Without the accent, the border stays as panelDecoration set it.
  if (accentBorder_) {
    style.border = colors().accent;
    style.borderWidth = 1;
  }
  paintBox(painter, QRectF(rect()), style);
}

ReadOnlyBody::ReadOnlyBody(const Theme& theme, const QString& text, const QString& emptyText,
                           QWidget* parent)
    : HistoryPanel(theme, false, parent) {
  setObjectName(QStringLiteral("history-read-only-body"));
  // Exactly one of the two views is created, so the accessor of the other returns null. A text of
  // spaces alone is not empty and gets the selectable view.
  if (text.isEmpty()) {
    empty_ = new TextBlockView(
        theme, emptyText, OrvaneTextRole::bodyReading,
        [](const OrvaneColors& c) { return c.inkTertiary; }, this);
    column()->addWidget(empty_);
  } else {
    text_ = new SelectableText(theme, text, OrvaneTextRole::bodyReading, this);
    column()->addWidget(text_);
  }
}

StatusCard::StatusCard(const Theme& theme, const MotionPolicy& motion, const QString& title,
                       const QString& text, bool spinner, QWidget* parent)
    : HistoryPanel(theme, false, parent), hasSpinner_(spinner) {
  setObjectName(QStringLiteral("history-status-card"));
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  // No pointer to the spinner is kept: the card owns it as its Qt parent, and hasSpinner_ records
  // that it exists.
  if (spinner)
    row->addWidget(new MeetingProgressSpinner(theme, motion, kSpinnerSize, this), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  title_ = new TextBlockView(
      theme, title, OrvaneTextRole::rowTitle, [](const OrvaneColors& c) { return c.ink; }, this);
  text_ = new TextBlockView(
      theme, text, OrvaneTextRole::rowDetail, [](const OrvaneColors& c) { return c.inkTertiary; },
      this);
  texts->addWidget(title_);
  texts->addWidget(text_);
  row->addLayout(texts, 1);
  column()->addLayout(row);
}

ScrimSheet::ScrimSheet(const Theme& theme, const QString& title, const QString& message,
                       QWidget* parent)
    : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("history-scrim"));
  auto* outer = new QVBoxLayout(this);
  // This stretch and the equal one below the sheet keep it vertically centred.
  outer->addStretch();
  sheet_ = new SheetSurface(theme, this);
  auto* column = new QVBoxLayout(sheet_);
  column->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
  column->setSpacing(12);
  if (!title.isEmpty())
    column->addWidget(new TextBlockView(
        theme, title, OrvaneTextRole::sheetTitleSmall, [](const OrvaneColors& c) { return c.ink; },
        sheet_));
  message_ = new TextBlockView(
      theme, message, OrvaneTextRole::subtitleCompact,
      [](const OrvaneColors& c) { return c.inkSecondary; }, sheet_);
  column->addWidget(message_);
  buttons_ = new QWidget(sheet_);
  auto* buttonRow = new QHBoxLayout(buttons_);
  buttonRow->setContentsMargins(0, 8, 0, 0);
  buttonRow->setSpacing(8);
  // The stretch comes first, so buttons appended later by addButton() gather at the right edge.
  buttonRow->addStretch();
  column->addWidget(buttons_);
  outer->addWidget(sheet_, 0, Qt::AlignHCenter);
  outer->addStretch();
  // The parent is used unchecked, so it must not be null. fitParent() sets the width of sheet_ and
  // therefore has to follow its creation; raise() puts the scrim above the siblings that already
  // exist.
  parent->installEventFilter(this);
  fitParent();
  raise();
}

void ScrimSheet::addButton(QWidget* button) {
  button->setParent(buttons_);
  buttons_->layout()->addWidget(button);
}

void ScrimSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colors().scrim);
}

bool ScrimSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    fitParent();
  // The resize is only observed here; the base class decides whether the event goes on to the
  // parent.
  return ThemedWidget::eventFilter(watched, event);
}

void ScrimSheet::fitParent() {
  if (!parentWidget())
    return;
  setGeometry(parentWidget()->rect());
  constexpr int kSideMargin = 24;
  // The sheet leaves 24 pixels on each side but stays between 210 and 420 wide: a 1000 pixel
  // parent gives 420, a 400 pixel one 352, and a 240 pixel one 210 rather than 192, which cuts
  // into the margins.
  sheet_->setFixedWidth(
      std::max(kMaxSheetWidth / 2, std::min(kMaxSheetWidth, width() - 2 * kSideMargin)));
}

}  // namespace orvane
