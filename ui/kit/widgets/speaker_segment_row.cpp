/*
 * Lays out one transcript row: a time range, a speaker label and selectable text that takes the
 * remaining width. The row keeps the segment and the label, and the two label views read them back
 * through their builders when they measure or paint. The text view holds its own copy, so
 * setSegment() has to store the new values first and then refresh the views.
 */
#include "ui/kit/widgets/speaker_segment_row.h"

#include <QBoxLayout>
#include <QPainter>

#include "ui/kit/widgets/selectable_text.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

constexpr int kTimeColumn = 84;
constexpr int kSpeakerColumn = 76;
constexpr int kGap = 12;

const TextSpec kTimeStyle{FontFamily::mono, 12.5, 400, 1.4, 0, true};
const TextSpec kSpeakerStyle{FontFamily::system, 12.5, 600, 1.4, 0, false};

}  // namespace

SpeakerSegmentRow::SpeakerSegmentRow(const Theme& theme, SpeakerSegment segment,
                                     const QString& speakerLabel, bool divider, QWidget* parent)
    : ThemedWidget(theme, parent),
      segment_(std::move(segment)),
      speakerLabel_(speakerLabel),
      divider_(divider) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(0);
  // The builder captures the row and reads segment_ when it is called, so a new segment needs a
  // refresh but no new builder.
  time_ = new TextBlockView(theme, [this](const Theme& t) {
    return oneLineBlock(t, segment_.timeRangeLabel(), kTimeStyle, t.colors().inkTertiary);
  });
  // The column is 84 pixels, wider only when the range itself is (the range is never cut).
  time_->setMinimumWidth(kTimeColumn);
  time_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  speaker_ = new TextBlockView(theme, [this](const Theme& t) {
    return oneLineBlock(t, speakerLabel_, kSpeakerStyle, t.colors().accent);
  });
  // A label wider than 76 pixels is elided, since the block is a single line and the column does
  // not grow.
  speaker_->setFixedWidth(kSpeakerColumn);
  text_ = new SelectableText(theme, segment_.text, OrvaneTextRole::transcript);
  // Both labels sit 2 pixels lower than the text's top.
  auto lowered = [](QWidget* widget) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 2, 0, 0);
    column->addWidget(widget);
    column->addStretch(1);
    return column;
  };
  // With a time range of at most 84 pixels the text starts at 12 + 84 + 12 + 76 + 12 = 196; a
  // wider range pushes it further right.
  row->addLayout(lowered(time_));
  row->addSpacing(kGap);
  row->addLayout(lowered(speaker_));
  row->addSpacing(kGap);
  row->addWidget(text_, 1, Qt::AlignTop);
}

void SpeakerSegmentRow::setSegment(SpeakerSegment segment, const QString& speakerLabel,
                                   bool divider) {
  segment_ = std::move(segment);
  speakerLabel_ = speakerLabel;
  divider_ = divider;
  text_->setPlainTextKeepingStyle(segment_.text);
  // A new range can change the width of the time column, so its geometry is refreshed too. The
  // speaker column is fixed and needs just a repaint.
  time_->updateGeometry();
  time_->update();
  speaker_->update();
  update();
}

QString SpeakerSegmentRow::timeText() const {
  return segment_.timeRangeLabel();
}

QString SpeakerSegmentRow::speakerText() const {
  return speakerLabel_;
}

void SpeakerSegmentRow::paintEvent(QPaintEvent*) {
  if (!divider_)
    return;
  QPainter painter(this);
  painter.fillRect(QRectF(0, height() - 1, width(), 1), colors().hairline);
}

}  // namespace orvane
