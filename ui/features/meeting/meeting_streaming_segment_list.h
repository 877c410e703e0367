#pragma once

#include <QList>
#include <QPointer>
#include <optional>

#include "core/src/history/meeting_transcription_progress.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/themed_widget.h"

class QScrollArea;
class QVBoxLayout;

namespace orvane {

class MeetingSegmentRow;
class MotionPolicy;
class TextBlockView;

// The live transcript of a streamed meeting: the streamed text alone while no segment is
// complete, then one row per segment and a pending row, scrolling within `maxHeight`. Rows are
// kept by position, so only new rows enter. Whenever the number of update events changes, the
// list jumps to its end once its layout has run, even when the user had scrolled up.
class MeetingStreamingSegmentList : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kTextPadding = 8;

  MeetingStreamingSegmentList(const Theme& theme, const MotionPolicy& motion, int maxHeight,
                              QWidget* parent = nullptr);

  // Shows `progress`; the list keeps no copy of it.
  void setProgress(const MeetingTranscriptionProgress& progress, const AppL10n& l10n);
  // Forgets the previous update count (the next progress is a first one).
  void reset();

  // The rows, the pending one last; empty while the text alone shows.
  QList<MeetingSegmentRow*> rows() const { return rows_; }
  // The text shown while there is no segment; hidden otherwise.
  TextBlockView* textView() const { return text_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // Whether the rows show (and scroll).
  bool showsRows() const { return !rows_.isEmpty(); }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void jumpToEndAfterLayout();

  // Outlives the view.
  const MotionPolicy* motion_;
  int maxHeight_;
  QString placeholder_;
  TextBlockView* text_;
  QScrollArea* scroll_;
  QWidget* content_;
  QVBoxLayout* column_;
  QList<MeetingSegmentRow*> rows_;
  std::optional<int> lastEvents_;
  bool jumpQueued_ = false;
};

}  // namespace orvane
