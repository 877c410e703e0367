#pragma once

#include <optional>

#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class CoordinatorApi;
class MeetingToggle;
class OrvaneSecondaryButton;
class SettingGroup;
class SettingRow;

// What the meeting settings show.
struct MeetingSettingsValues {
  bool speakerLabels = true;
  bool streaming = false;
  bool autoMinutes = true;
  MeetingMinutesGenerationOptions minutes;
  qsizetype keytermCount = 0;

  bool operator==(const MeetingSettingsValues&) const = default;
};

// The meeting settings in three groups: recording (speaker labels, streaming), after the
// meeting (automatic minutes, the minutes template) and recognition (hot words). Every change
// goes through the coordinator; the template button opens the sheet through `onChangeTemplate`.
class MeetingSettingsView : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kGroupGap = 36;

  MeetingSettingsView(const Theme& theme, CoordinatorApi& coordinator,
                      std::function<void()> onChangeTemplate, QWidget* parent = nullptr);

  void refresh(const AppL10n& l10n, const MeetingSettingsValues& values);

  MeetingToggle* speakerLabelsToggle() const { return speakerLabels_; }
  MeetingToggle* streamingToggle() const { return streaming_; }
  MeetingToggle* autoMinutesToggle() const { return autoMinutes_; }
  SettingRow* templateRow() const { return templateRow_; }
  SettingRow* hotwordsRow() const { return hotwordsRow_; }
  OrvaneSecondaryButton* templateButton() const { return templateButton_; }
  OrvaneSecondaryButton* manageButton() const { return manageButton_; }

 private:
  // What the rows show now: most states (level ticks, the clock) change none of it.
  std::optional<MeetingSettingsValues> shown_;
  const AppLocalizations* shownLanguage_ = nullptr;
  SettingGroup* recording_;
  SettingGroup* after_;
  SettingGroup* recognition_;
  SettingRow* speakerLabelsRow_;
  SettingRow* streamingRow_;
  SettingRow* autoMinutesRow_;
  SettingRow* templateRow_;
  SettingRow* hotwordsRow_;
  MeetingToggle* speakerLabels_;
  MeetingToggle* streaming_;
  MeetingToggle* autoMinutes_;
  OrvaneSecondaryButton* templateButton_;
  OrvaneSecondaryButton* manageButton_;
};

}  // namespace orvane
