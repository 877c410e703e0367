#pragma once

#include <functional>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class MeetingMinutesOptionsSheet;
class MeetingProgressSpinner;
class MotionPolicy;
class TextBlockView;

// The processing stage's header line: the live-transcript title, then at its end the small
// spinner and the status of the streamed transcription.
class MeetingProcessingStage : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kSpinnerSize = 12;
  static constexpr int kGap = 8;

  MeetingProcessingStage(const Theme& theme, const MotionPolicy& motion, QWidget* parent = nullptr);

  void setTexts(const QString& title, const QString& status);
  QString title() const { return title_; }
  QString status() const { return status_; }
  MeetingProgressSpinner* spinner() const { return spinner_; }

 private:
  QString title_;
  QString status_;
  TextBlockView* titleView_;
  MeetingProgressSpinner* spinner_;
  TextBlockView* statusView_;
};

// The scrim over the whole page with the minutes-template sheet centred on it (at least 40
// pixels from every edge; its body scrolls when the page is too low). A click on the scrim
// closes the sheet through `onDismiss`.
class MinutesSheetLayer : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kMargin = 40;

  MinutesSheetLayer(const Theme& theme, MeetingMinutesOptionsSheet* sheet,
                    std::function<void()> onDismiss, QWidget* parent = nullptr);

  MeetingMinutesOptionsSheet* sheet() const { return sheet_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void arrange();

  MeetingMinutesOptionsSheet* sheet_;
  std::function<void()> onDismiss_;
  bool pressedOnScrim_ = false;
};

}  // namespace orvane
