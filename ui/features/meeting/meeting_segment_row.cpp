/*
 * Lays out and paints one transcript row by hand, with the spinner of a pending row as its only
 * child widget. setContent stores the texts, adds or removes the spinner and requests a new
 * layout, while heightForWidth and paintEvent build their text blocks from the same helpers so
 * that measured and painted text agree. The first show event starts the entry, and setEntry passes
 * its progress on to the opacity, the spinner's position and the painted offset.
 */
#include "ui/features/meeting/meeting_segment_row.h"

#include <QPainter>
#include <QVariantAnimation>

#include "ui/kit/theme/motion_policy.h"
#include "ui/kit/widgets/meeting_progress_spinner.h"
#include "ui/kit/widgets/text_block_view.h"
#include "ui/kit/widgets/widget_opacity.h"

namespace orvane {

namespace {

constexpr int kTimeTop = 3;
constexpr int kSpeakerTop = 2;
constexpr int kSpinnerTop = 4;
constexpr int kFallbackWidth = 600;

const TextSpec kSpeakerStyle{FontFamily::system, 13, 600, 1.4, 0, false};

TextSpec timeSpec() {
  TextSpec spec = textSpec(OrvaneTextRole::metaMono);
  // Digits of equal width keep the times of successive rows aligned.
  spec.tabularFigures = true;
  return spec;
}

}  // namespace

MeetingSegmentRow::MeetingSegmentRow(const Theme& theme, const MotionPolicy& motion,
                                     SegmentRowContent content, QWidget* parent)
    : ThemedWidget(theme, parent), motion_(&motion) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setContent(content);
  // With animations allowed the row starts at 0 and waits for showEvent to bring it in; otherwise
  // it is in place from the start.
  setEntry(motion.animationsAllowed() ? 0 : 1);
}

void MeetingSegmentRow::setContent(const SegmentRowContent& content) {
  // Also true whenever there is no spinner, so the block below may run for an ordinary row; its
  // own conditions then leave things as they are.
  const bool pendingChanged = content.pending != content_.pending || !spinner_;
  content_ = content;
  if (pendingChanged) {
    if (content_.pending && !spinner_ && motion_) {
      spinner_ = new MeetingProgressSpinner(theme(), *motion_, kSpinnerSize, this);
      // A child added to a parent that is already visible stays hidden until it is shown
      // explicitly.
      spinner_->show();
    } else if (!content_.pending && spinner_) {
      delete spinner_;
      spinner_ = nullptr;
    }
    placeSpinner();
  }
  // Speaker and text are read as "speaker: text". A row without a speaker, such as the pending
  // one, gives its text alone.
  setAccessibleName(content_.speaker.isEmpty()
                        ? content_.body
                        : content_.speaker + QStringLiteral(": ") + content_.body);
  // New text may wrap to another number of lines, so the layout has to ask for the height again.
  updateGeometry();
  update();
}

TextBlock MeetingSegmentRow::timeBlock() const {
  const OrvaneColors& c = colors();
  return oneLineBlock(theme(), content_.time, timeSpec(), content_.muted ? c.inkFaint : c.inkMuted);
}

TextBlock MeetingSegmentRow::speakerBlock() const {
  return oneLineBlock(theme(), content_.speaker, kSpeakerStyle, colors().accent);
}

TextBlock MeetingSegmentRow::bodyBlock() const {
  const OrvaneColors& c = colors();
  const TextSpec& spec = textSpec(OrvaneTextRole::subtitle);
  return TextBlock(content_.body, theme().font(spec), content_.muted ? c.inkMuted : c.inkSecondary,
                   theme().lineHeight(spec));
}

qreal MeetingSegmentRow::bodyLeft() const {
  // 88 + 16 + 88 + 16 = 208 pixels from the left edge.
  return kTimeWidth + kColumnGap + kSpeakerWidth + kColumnGap;
}

QSize MeetingSegmentRow::sizeHint() const {
  return QSize(kFallbackWidth, heightForWidth(kFallbackWidth));
}

int MeetingSegmentRow::heightForWidth(int width) const {
  // A width of 600 leaves 600 - 208 = 392 for the text. Widths of 208 or less are held at 1 so
  // that the text is never measured at zero or below.
  const qreal bodyWidth = std::max<qreal>(1, width - bodyLeft());
  qreal content = std::max<qreal>(kTimeTop + theme().lineHeight(timeSpec()),
                                  bodyBlock().sizeFor(bodyWidth).height());
  // The tallest column decides the height. A pending row counts 4 + 12 = 16 for the spinner where
  // other rows count the speaker line.
  content =
      std::max<qreal>(content, content_.pending ? qreal(kSpinnerTop + kSpinnerSize)
                                                : kSpeakerTop + theme().lineHeight(kSpeakerStyle));
  // Rounding up keeps a fractional line from being cut: 40.2 becomes 41, plus 2 * 10 of padding
  // gives 61.
  return int(std::ceil(content)) + 2 * kVerticalPadding;
}

void MeetingSegmentRow::setEntry(qreal entry) {
  entry_ = entry;
  setWidgetOpacity(*this, entry_);
  placeSpinner();
  update();
}

void MeetingSegmentRow::placeSpinner() {
  if (!spinner_)
    return;
  // The spinner is a widget of its own, so the painter's offset does not move it and the same rise
  // is applied here. At entry 0.5 the rise is 3 and its top is 10 + 4 + 3 = 17.
  const qreal rise = (1 - entry_) * kEntryRise;
  spinner_->setGeometry(kTimeWidth + kColumnGap, int(kVerticalPadding + kSpinnerTop + rise),
                        kSpinnerSize, kSpinnerSize);
}

void MeetingSegmentRow::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  // The entry plays once per widget: hiding and showing the row again does not repeat it.
  if (entered_)
    return;
  entered_ = true;
  if (!motion_ || !motion_->animationsAllowed()) {
    setEntry(1);
    return;
  }
  entryAnimation_ = new QVariantAnimation(this);
  entryAnimation_->setStartValue(0.0);
  entryAnimation_->setEndValue(1.0);
  entryAnimation_->setDuration(kEntryMs);
  entryAnimation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(entryAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setEntry(value.toReal()); });
  // Reduced motion asked for mid-way: the row is in place at once.
  connect(motion_, &MotionPolicy::changed, entryAnimation_, [this](bool allowed) {
    if (!allowed && entryAnimation_->state() == QAbstractAnimation::Running) {
      entryAnimation_->stop();
      // Stopping leaves the last animated value, so the end state has to be set by hand.
      setEntry(1);
    }
  });
  // The animation deletes itself when it stops. The QPointer then becomes null, and the connection
  // to the motion policy goes with it because the animation is its context object.
  entryAnimation_->start(QAbstractAnimation::DeleteWhenStopped);
}

void MeetingSegmentRow::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  placeSpinner();
}

void MeetingSegmentRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.translate(0, (1 - entry_) * kEntryRise);
  const qreal top = kVerticalPadding;
  const TextBlock time = timeBlock();
  time.paint(painter, QRectF(0, top + kTimeTop, kTimeWidth, theme().lineHeight(timeSpec())));
  // The spinner occupies the speaker column while the row is pending.
  if (!content_.pending && !content_.speaker.isEmpty()) {
    speakerBlock().paint(painter, QRectF(kTimeWidth + kColumnGap, top + kSpeakerTop, kSpeakerWidth,
                                         theme().lineHeight(kSpeakerStyle)));
  }
  // This must stay the same width as in heightForWidth, or the text would wrap differently from
  // the height reserved for it.
  const qreal bodyWidth = std::max<qreal>(1, width() - bodyLeft());
  bodyBlock().paint(painter, QRectF(bodyLeft(), top, bodyWidth, height() - 2 * top));
}

}  // namespace orvane
