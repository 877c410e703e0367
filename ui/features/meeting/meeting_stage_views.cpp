/*
 * Holds two separate pieces of the meeting page. The processing header puts a title, a spinner and
 * a status in one row and repaints them when setTexts brings new texts. The sheet layer covers its
 * area with a scrim, keeps the sheet centred whenever its own size or the sheet's fields change,
 * and turns a left click that reaches the layer into a dismissal.
 */
#include "ui/features/meeting/meeting_stage_views.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "ui/features/meeting/meeting_minutes_options.h"
#include "ui/features/meeting/meeting_streaming_transcript_view.h"
#include "ui/kit/widgets/meeting_progress_spinner.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

MeetingProcessingStage::MeetingProcessingStage(const Theme& theme, const MotionPolicy& motion,
                                               QWidget* parent)
    : ThemedWidget(theme, parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kGap);
  // The text views get the addresses of title_ and status_, so setTexts assigns the members and
  // then notifies the views.
  titleView_ = oneLineTextView(theme, &title_, OrvaneTextRole::pageTitle,
                               [](const OrvaneColors& c) { return c.ink; });
  // The title's own width is ignored and it takes the space left over, so a long title cannot push
  // the spinner and status out of the row.
  titleView_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  spinner_ = new MeetingProgressSpinner(theme, motion, kSpinnerSize);
  statusView_ = oneLineTextView(theme, &status_, OrvaneTextRole::metaMono,
                                [](const OrvaneColors& c) { return c.inkMuted; });
  statusView_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  row->addWidget(titleView_, 1);
  row->addWidget(spinner_, 0, Qt::AlignVCenter);
  row->addWidget(statusView_, 0, Qt::AlignVCenter);
}

void MeetingProcessingStage::setTexts(const QString& title, const QString& status) {
  if (title == title_ && status == status_)
    return;
  title_ = title;
  status_ = status;
  titleView_->update();
  // The status has a fixed width taken from its text, so the layout must measure it again. The
  // title's width does not depend on its text and a repaint is enough.
  statusView_->updateGeometry();
  statusView_->update();
}

MinutesSheetLayer::MinutesSheetLayer(const Theme& theme, MeetingMinutesOptionsSheet* sheet,
                                     std::function<void()> onDismiss, QWidget* parent)
    : ThemedWidget(theme, parent), sheet_(sheet), onDismiss_(std::move(onDismiss)) {
  setObjectName(QStringLiteral("minutes-sheet-layer"));
  // The layer becomes the sheet's Qt parent and deletes it on its own destruction.
  sheet_->setParent(this);
  // Another template shows another text box: the sheet's height follows.
  connect(&sheet_->fields(), &MinutesOptionsFields::changed, this, [this] { arrange(); });
}

void MinutesSheetLayer::arrange() {
  // A layer 600 high leaves 520: a sheet wanting 700 gets 520 at y = 40, one wanting 300 keeps it
  // at y = 150. Layers lower than 80 give 0, not a negative height.
  const int available = std::max(0, height() - 2 * kMargin);
  const int wanted = sheet_->naturalHeight();
  const int sheetHeight = std::min(wanted, available);
  const int sheetWidth = MeetingMinutesOptionsSheet::kWidth;
  sheet_->setGeometry((width() - sheetWidth) / 2, (height() - sheetHeight) / 2, sheetWidth,
                      sheetHeight);
}

void MinutesSheetLayer::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  arrange();
}

void MinutesSheetLayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colors().scrim);
}

void MinutesSheetLayer::mousePressEvent(QMouseEvent* event) {
  pressedOnScrim_ = event->button() == Qt::LeftButton;
  // Accepting the event keeps the click from passing on to the page below.
  event->accept();
}

void MinutesSheetLayer::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed, even with the pointer elsewhere, so
  // dragging off the layer before letting go cancels the click.
  const bool tapped = pressedOnScrim_ && event->button() == Qt::LeftButton &&
                      rect().contains(event->position().toPoint());
  // Cleared before the handler runs, because the members may no longer exist afterwards.
  pressedOnScrim_ = false;
  event->accept();
  if (tapped && onDismiss_) {
    // The handler may close (and so delete) this layer: call a copy.
    const std::function<void()> dismiss = onDismiss_;
    dismiss();
  }
}

}  // namespace orvane
