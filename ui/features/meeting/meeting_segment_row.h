#pragma once

#include <QPointer>

#include "ui/features/meeting/meeting_streaming_rows.h"
#include "ui/kit/widgets/text_block.h"
#include "ui/kit/widgets/themed_widget.h"

class QVariantAnimation;

namespace orvane {

class MeetingProgressSpinner;
class MotionPolicy;

// One line of the live transcript in three columns (time, speaker or spinner, wrapping text).
// It fades in while rising 6 pixels when first shown, or shows at once when animations are
// disallowed.
class MeetingSegmentRow : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kTimeWidth = 88;
  static constexpr int kSpeakerWidth = 88;
  static constexpr int kColumnGap = 16;
  static constexpr int kVerticalPadding = 10;
  static constexpr int kSpinnerSize = 12;
  static constexpr int kEntryMs = 300;
  static constexpr qreal kEntryRise = 6;

  MeetingSegmentRow(const Theme& theme, const MotionPolicy& motion, SegmentRowContent content,
                    QWidget* parent = nullptr);

  void setContent(const SegmentRowContent& content);
  const SegmentRowContent& content() const { return content_; }
  // 0 before the entry, 1 once in place.
  qreal entry() const { return entry_; }
  // The spinner of a pending row; none otherwise.
  MeetingProgressSpinner* spinner() const { return spinner_; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  TextBlock timeBlock() const;
  TextBlock speakerBlock() const;
  TextBlock bodyBlock() const;
  qreal bodyLeft() const;
  void setEntry(qreal entry);
  void placeSpinner();

  // Outlives the view.
  const MotionPolicy* motion_;
  SegmentRowContent content_;
  MeetingProgressSpinner* spinner_ = nullptr;
  QPointer<QVariantAnimation> entryAnimation_;
  qreal entry_ = 0;
  bool entered_ = false;
};

}  // namespace orvane
