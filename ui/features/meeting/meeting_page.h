#pragma once

#include <QPointer>
#include <optional>

#include "ui/features/meeting/meeting_page_logic.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AppContext;
class ConsolePage;
class LastRecordFoot;
class MeetingMinutesOptionsSheet;
class MeetingProcessingStage;
class MeetingSettingsView;
class MeetingStreamingSegmentList;
class MinutesSheetLayer;
class MotionPolicy;
class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class PageStage;
class StageTag;
class TextBlockView;

// The meetings section of the main window: one stage at a time (start a meeting, the meeting
// being recorded or paused, its live transcript while it is transcribed by streaming, or a
// failed transcription to retry), the meeting settings while no meeting is recorded, and a
// footer opening the latest meeting in the history. The minutes-template sheet lies over the
// page while open. Everything shown comes from the published coordinator state; every change
// is a coordinator operation. Once after it is first shown, the page asks the coordinator to
// make sure the system-audio permission has been asked.
class MeetingPage : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kSubtitleMaxWidth = 420;
  static constexpr int kLiveListMaxHeight = 360;

  MeetingPage(const Theme& theme, AppContext& context, const MotionPolicy& motion,
              QWidget* parent = nullptr);
  ~MeetingPage() override;

  void refresh();

  MeetingStage stage() const { return model_.stage; }
  ConsolePage* console() const { return console_; }
  PageStage* idleStage() const { return idle_; }
  PageStage* activeStage() const { return active_; }
  MeetingProcessingStage* processingStage() const { return processing_; }
  PageStage* failedStage() const { return failed_; }
  OrvanePrimaryButton* startButton() const { return start_; }
  OrvaneSecondaryButton* pauseButton() const { return pause_; }
  OrvanePrimaryButton* finishButton() const { return finish_; }
  OrvanePrimaryButton* retryButton() const { return retry_; }
  StageTag* stageTag() const { return tag_; }
  QString timerText() const { return timerText_; }
  MeetingStreamingSegmentList* liveList() const { return live_; }
  MeetingSettingsView* settings() const { return settings_; }
  LastRecordFoot* footer() const { return foot_; }

  // The minutes-template sheet over the page.
  void openTemplateSheet();
  void closeTemplateSheet();
  bool isTemplateSheetOpen() const;
  MinutesSheetLayer* sheetLayer() const;
  MeetingMinutesOptionsSheet* templateSheet() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildStages();
  void refreshStages(const AppL10n& l10n, const OrvaneCoordinatorState& state);
  void refreshFooter(const AppL10n& l10n);

  AppContext& context_;
  const MotionPolicy& motion_;
  CoordinatorStatePtr state_;
  MeetingPageModel model_;
  ConsolePage* console_;
  PageStage* idle_ = nullptr;
  OrvanePrimaryButton* start_ = nullptr;
  PageStage* active_ = nullptr;
  StageTag* tag_ = nullptr;
  TextBlockView* timer_ = nullptr;
  QString timerText_;
  OrvaneSecondaryButton* pause_ = nullptr;
  OrvanePrimaryButton* finish_ = nullptr;
  MeetingProcessingStage* processing_ = nullptr;
  PageStage* failed_ = nullptr;
  OrvanePrimaryButton* retry_ = nullptr;
  MeetingStreamingSegmentList* live_ = nullptr;
  MeetingSettingsView* settings_ = nullptr;
  LastRecordFoot* foot_ = nullptr;
  QString footRecordId_;
  QString failedRecordId_;
  QPointer<MinutesSheetLayer> sheet_;
  bool askedSystemAudio_ = false;
};

}  // namespace orvane
