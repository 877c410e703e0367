/*
 * Shows the live transcript either as one placeholder text or as a scrolling column of rows.
 * setProgress is the entry point: it derives the row contents, matches the widgets to them by
 * position, switches between the two views and queues a jump to the end when the event count has
 * moved. The view grows with its rows up to maxHeight_, beyond which the scroll area takes over.
 * Call reset before showing another transcription, so that its first progress is not taken for an
 * update.
 */
#include "ui/features/meeting/meeting_streaming_segment_list.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/features/meeting/meeting_segment_row.h"
#include "ui/features/meeting/meeting_streaming_rows.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

constexpr int kFallbackWidth = 600;

}  // namespace

MeetingStreamingSegmentList::MeetingStreamingSegmentList(const Theme& theme,
                                                         const MotionPolicy& motion, int maxHeight,
                                                         QWidget* parent)
    : ThemedWidget(theme, parent), motion_(&motion), maxHeight_(maxHeight) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // The block is built from the current placeholder_ through this callback, so setProgress needs
  // only to change the member and notify the view.
  text_ = new TextBlockView(
      theme,
      [this](const Theme& t) {
        const TextSpec& spec = textSpec(OrvaneTextRole::subtitle);
        return TextBlock(placeholder_, t.font(spec), t.colors().inkMuted, t.lineHeight(spec));
      },
      this);
  text_->setObjectName(QStringLiteral("meeting-live-text"));

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("meeting-live-scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  content_ = new QWidget;
  content_->setAutoFillBackground(false);
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // The stretch stays last in the column; rows are inserted at their own index in front of it.
  column_->addStretch(1);
  scroll_->setWidget(content_);
  // The scroll area fills its widget with the window colour; the panel shows through.
  content_->setAutoFillBackground(false);
  scroll_->hide();
}

void MeetingStreamingSegmentList::reset() {
  // Without a remembered count the next setProgress records its events but does not jump.
  lastEvents_.reset();
}

void MeetingStreamingSegmentList::setProgress(const MeetingTranscriptionProgress& progress,
                                              const AppL10n& l10n) {
  const QList<SegmentRowContent> contents = streamingRows(progress, l10n);
  if (contents.isEmpty()) {
    placeholder_ = streamingPlaceholderText(progress, l10n);
    text_->updateGeometry();
    text_->update();
  }
  // Rows are kept by position: a row whose position exists keeps its widget.
  while (rows_.size() > contents.size())
    delete rows_.takeLast();
  for (qsizetype i = 0; i < contents.size(); ++i) {
    if (i < rows_.size()) {
      // Equal contents are skipped to spare a new layout and repaint. When a segment is added to
      // one segment and a pending row, the widget at index 1 turns from pending into a segment,
      // and a new widget at index 2 becomes the pending row and plays the entry.
      if (!(rows_[i]->content() == contents[i]))
        rows_[i]->setContent(contents[i]);
      continue;
    }
    auto* row = new MeetingSegmentRow(theme(), *motion_, contents[i], content_);
    row->setObjectName(contents[i].pending ? QStringLiteral("meeting-live-pending")
                                           : QStringLiteral("meeting-live-row-%1").arg(i));
    // Before the stretch that keeps the rows at the top.
    column_->insertWidget(int(i), row);
    rows_.append(row);
  }
  // The pending row's key follows it to the end.
  for (qsizetype i = 0; i < rows_.size(); ++i)
    rows_[i]->setObjectName(rows_[i]->content().pending
                                ? QStringLiteral("meeting-live-pending")
                                : QStringLiteral("meeting-live-row-%1").arg(i));
  text_->setVisible(rows_.isEmpty());
  scroll_->setVisible(!rows_.isEmpty());
  updateGeometry();
  // No resize event comes when the size stays the same, so the children are placed directly; the
  // null argument marks this call.
  resizeEvent(nullptr);

  // Compared with the previous count only if there is one, so the first progress leaves the scroll
  // position alone. A change of text without a new event does not move it either.
  const bool eventsChanged = lastEvents_ && *lastEvents_ != progress.events;
  lastEvents_ = progress.events;
  if (eventsChanged)
    jumpToEndAfterLayout();
}

void MeetingStreamingSegmentList::jumpToEndAfterLayout() {
  // Several updates before the timer fires share one jump.
  if (jumpQueued_)
    return;
  jumpQueued_ = true;
  // After this frame's layout: the new rows have their heights, the range its new end.
  QTimer::singleShot(0, this, [this] {
    jumpQueued_ = false;
    // The view may have been hidden, or its rows removed, between queueing and running.
    if (!isVisible() || !scroll_->isVisible())
      return;
    // A null receiver delivers the waiting layout requests of all widgets. Together with
    // activating the column this brings the scroll bar's maximum up to date before it is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    column_->activate();
    QScrollBar* bar = scroll_->verticalScrollBar();
    bar->setValue(bar->maximum());
  });
}

QSize MeetingStreamingSegmentList::sizeHint() const {
  return QSize(kFallbackWidth, heightForWidth(kFallbackWidth));
}

int MeetingStreamingSegmentList::heightForWidth(int width) const {
  // The placeholder's height is its wrapped text plus padding above and below, and maxHeight_ does
  // not limit it.
  if (rows_.isEmpty())
    return text_->heightForWidth(width) + 2 * kTextPadding;
  int total = 0;
  for (const MeetingSegmentRow* row : rows_)
    total += row->heightForWidth(width);
  // With a limit of 300, rows adding up to 500 give 300 and the rest is reached by scrolling; rows
  // adding up to 180 give 180.
  return std::min(total, maxHeight_);
}

void MeetingStreamingSegmentList::resizeEvent(QResizeEvent* event) {
  // The base class is given real events only, not the null from setProgress.
  if (event)
    ThemedWidget::resizeEvent(event);
  text_->setGeometry(0, kTextPadding, width(), std::max(0, height() - 2 * kTextPadding));
  // Both children are placed even though one is hidden, so switching between them needs no further
  // geometry.
  scroll_->setGeometry(rect());
}

}  // namespace orvane
