#pragma once

#include "core/src/orchestration/orvane_coordinator_state.h"
#include "ui/features/voice_input/voice_input_page_logic.h"
#include "ui/kit/widgets/orvane_segmented.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AppContext;
class ConsolePage;
class DictationPrefsModel;
class LastRecordFoot;
class OrvaneBanner;
class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class PageStage;
class PolishLevelControl;
class SettingRow;
class StageTag;
class TextBlockView;

// The dictation section of the main window: whether a dictation runs (with the button that
// starts or finishes one), a banner when the microphone or paste permission is missing, the
// four dictation choices (polish level, recognition engine, display mode, keywords) and a foot
// opening the latest dictation in the history. It keeps no state of its own: everything comes
// from the published coordinator state and the two dictation preferences, and every control
// calls a coordinator operation or stores a preference.
class VoiceInputPage : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kSubtitleMaxWidth = 440;

  VoiceInputPage(const Theme& theme, AppContext& context, QWidget* parent = nullptr);
  ~VoiceInputPage() override;

  void refresh();

  ConsolePage* console() const { return console_; }
  bool isLive() const { return live_; }
  // The stage shown now and its action button.
  PageStage* stage() const;
  OrvanePrimaryButton* actionButton() const;
  PageStage* idleStage() const { return idleStage_; }
  PageStage* liveStage() const { return liveStage_; }
  StageTag* stageTag() const { return tag_; }
  QString timerText() const { return timerText_; }
  OrvaneBanner* banner() const { return banner_; }
  PermissionBannerKind bannerKind() const { return bannerKind_; }
  SettingRow* polishRow() const { return polishRow_; }
  SettingRow* recognitionRow() const { return recognitionRow_; }
  SettingRow* displayRow() const { return displayRow_; }
  SettingRow* keywordsRow() const { return keywordsRow_; }
  PolishLevelControl* polishControl() const { return polish_; }
  OrvaneSegmented<VoiceRecognitionMode>* recognitionControl() const { return recognition_; }
  OrvaneSegmented<VoiceInputProcessingMode>* displayControl() const { return display_; }
  OrvaneSecondaryButton* manageButton() const { return manage_; }
  LastRecordFoot* foot() const { return foot_; }
  DictationPrefsModel& prefs() const { return *prefs_; }
  // The texts shown, for tests.
  QString recognitionDetailText() const { return recognitionDetail_; }
  QString displayDetailText() const { return displayDetail_; }
  QString polishDetailText() const { return polishDetail_; }
  QString keywordsDetailText() const { return keywordsDetail_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildStages();
  void buildRows();
  void refreshStage(const AppL10n& l10n, const OrvaneCoordinatorState& state);
  void refreshBanner(const AppL10n& l10n, const OrvaneCoordinatorState& state);
  void refreshRows(const AppL10n& l10n, const OrvaneCoordinatorState& state);
  void refreshFoot(const AppL10n& l10n, const OrvaneCoordinatorState& state);

  AppContext& context_;
  DictationPrefsModel* prefs_;
  ConsolePage* console_;
  PageStage* idleStage_ = nullptr;
  OrvanePrimaryButton* idleAction_ = nullptr;
  PageStage* liveStage_ = nullptr;
  OrvanePrimaryButton* liveAction_ = nullptr;
  StageTag* tag_ = nullptr;
  TextBlockView* timer_ = nullptr;
  QString timerText_;
  bool live_ = false;
  OrvaneBanner* banner_ = nullptr;
  PermissionBannerKind bannerKind_ = PermissionBannerKind::none;
  SettingRow* polishRow_ = nullptr;
  SettingRow* recognitionRow_ = nullptr;
  SettingRow* displayRow_ = nullptr;
  SettingRow* keywordsRow_ = nullptr;
  PolishLevelControl* polish_ = nullptr;
  OrvaneSegmented<VoiceRecognitionMode>* recognition_ = nullptr;
  OrvaneSegmented<VoiceInputProcessingMode>* display_ = nullptr;
  OrvaneSecondaryButton* manage_ = nullptr;
  LastRecordFoot* foot_ = nullptr;
  QString footRecordId_;
  QString recognitionDetail_;
  QString displayDetail_;
  QString polishDetail_;
  QString keywordsDetail_;
};

}  // namespace orvane
