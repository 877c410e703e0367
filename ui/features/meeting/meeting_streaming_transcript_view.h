#pragma once

#include "core/src/history/meeting_transcription_progress.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class MeetingProgressSpinner;
class MeetingStreamingSegmentList;
class MotionPolicy;
class TextBlockView;

// The live transcript as a panel of its own (the record detail's transcript tab): a header
// with the title, the spinner and the status, above the segment list (at most 420 high).
class MeetingStreamingTranscriptView : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kListMaxHeight = 420;

  MeetingStreamingTranscriptView(const Theme& theme, const MotionPolicy& motion,
                                 QWidget* parent = nullptr);

  void setProgress(const MeetingTranscriptionProgress& progress, const AppL10n& l10n);

  TextBlockView* titleView() const { return title_; }
  TextBlockView* statusView() const { return status_; }
  MeetingProgressSpinner* spinner() const { return spinner_; }
  MeetingStreamingSegmentList* list() const { return list_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString titleText_;
  QString statusText_;
  TextBlockView* title_;
  MeetingProgressSpinner* spinner_;
  TextBlockView* status_;
  MeetingStreamingSegmentList* list_;
};

// A line of text in a role, elided at the end; its text read from `text` when painting.
TextBlockView* oneLineTextView(const Theme& theme, const QString* text, OrvaneTextRole role,
                               ColorRole color, QWidget* parent = nullptr);

}  // namespace orvane
