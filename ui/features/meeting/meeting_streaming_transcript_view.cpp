/*
 * Builds a panel with a one-line header (title, spinner, status) above the list of transcript
 * segments. The header strings are members of the view, and the text views keep pointers to them
 * instead of copies. Each setProgress therefore rewrites the strings first, then asks the text
 * views to refresh, and last hands the same progress to the list.
 */
#include "ui/features/meeting/meeting_streaming_transcript_view.h"

#include <QBoxLayout>
#include <QPainter>

#include "ui/features/meeting/meeting_streaming_rows.h"
#include "ui/features/meeting/meeting_streaming_segment_list.h"
#include "ui/kit/widgets/meeting_progress_spinner.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

constexpr int kSideInset = 20;
constexpr int kTopInset = 16;
constexpr int kBottomInset = 12;
constexpr int kHeaderGap = 8;
constexpr int kHeaderBelow = 8;
constexpr int kSpinnerSize = 12;

}  // namespace

// The view keeps the pointer, not the string, and reads through it whenever it builds its block,
// so the string must outlive the view and its owner must ask for a repaint after changing it.
TextBlockView* oneLineTextView(const Theme& theme, const QString* text, OrvaneTextRole role,
                               ColorRole color, QWidget* parent) {
  return new TextBlockView(
      theme,
      [text, role, color](const Theme& t) {
        return oneLineBlock(t, *text, textSpec(role), color(t.colors()));
      },
      parent);
}

MeetingStreamingTranscriptView::MeetingStreamingTranscriptView(const Theme& theme,
                                                               const MotionPolicy& motion,
                                                               QWidget* parent)
    : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("meeting-transcript-live"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSideInset, kTopInset, kSideInset, kBottomInset);
  column->setSpacing(kHeaderBelow);
  auto* header = new QHBoxLayout;
  header->setSpacing(kHeaderGap);
  title_ = oneLineTextView(theme, &titleText_, OrvaneTextRole::rowTitle,
                           [](const OrvaneColors& c) { return c.ink; });
  // Ignored drops the title's width hint, so a long title is elided instead of widening the panel;
  // the stretch of 1 gives it what the spinner and status leave.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  spinner_ = new MeetingProgressSpinner(theme, motion, kSpinnerSize);
  status_ = oneLineTextView(theme, &statusText_, OrvaneTextRole::metaMono,
                            [](const OrvaneColors& c) { return c.inkMuted; });
  status_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  header->addWidget(title_, 1);
  header->addWidget(spinner_, 0, Qt::AlignVCenter);
  header->addWidget(status_, 0, Qt::AlignVCenter);
  column->addLayout(header);
  list_ = new MeetingStreamingSegmentList(theme, motion, kListMaxHeight);
  column->addWidget(list_);
}

void MeetingStreamingTranscriptView::setProgress(const MeetingTranscriptionProgress& progress,
                                                 const AppL10n& l10n) {
  titleText_ = l10n.string(QStringLiteral("meetingLiveTranscriptTitle"));
  statusText_ = streamingStatusText(progress, l10n);
  title_->update();
  // The status has a fixed width policy, so a new text needs a new geometry; the title ignores its
  // width hint and only repaints.
  status_->updateGeometry();
  status_->update();
  list_->setProgress(progress, l10n);
}

void MeetingStreamingTranscriptView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  theme().paintBox(painter, QRectF(rect()), panelDecoration(colors()));
}

}  // namespace orvane
