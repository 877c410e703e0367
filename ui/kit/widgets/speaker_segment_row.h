#pragma once

#include "core/src/history/speaker_segment.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class SelectableText;
class TextBlockView;

// One speaker's turn in a meeting transcript: its time range, the speaker and the selectable
// text; a hairline under it when `divider`.
class SpeakerSegmentRow : public ThemedWidget {
  Q_OBJECT

 public:
  SpeakerSegmentRow(const Theme& theme, SpeakerSegment segment, const QString& speakerLabel,
                    bool divider, QWidget* parent = nullptr);

  void setSegment(SpeakerSegment segment, const QString& speakerLabel, bool divider);

  QString timeText() const;
  QString speakerText() const;
  SelectableText* textView() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SpeakerSegment segment_;
  QString speakerLabel_;
  bool divider_;
  TextBlockView* time_;
  TextBlockView* speaker_;
  SelectableText* text_;
};

}  // namespace orvane
