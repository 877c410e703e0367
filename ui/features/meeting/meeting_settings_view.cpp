/*
 * Builds the meeting settings once and afterwards only rewrites their texts and values. The
 * constructor creates the controls, wraps them in rows, puts the rows into three groups and wires
 * user changes to the coordinator. No text is set there: refresh supplies all titles, details and
 * labels, so it has to run before the view is readable and again when the values or the language
 * change. Changes go out through the coordinator and come back as the values of a later refresh.
 */
#include "ui/features/meeting/meeting_settings_view.h"

#include <QBoxLayout>

#include "ui/features/meeting/meeting_page_logic.h"
#include "ui/features/meeting/meeting_toggle.h"
#include "ui/kit/state/coordinator_api.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"

namespace orvane {

MeetingSettingsView::MeetingSettingsView(const Theme& theme, CoordinatorApi& coordinator,
                                         std::function<void()> onChangeTemplate, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("meeting-settings"));
  // The callbacks copy this pointer and use it on later clicks, so the coordinator must outlive
  // the controls.
  CoordinatorApi* c = &coordinator;
  speakerLabels_ =
      new MeetingToggle(theme, [c](bool value) { c->setMeetingSpeakerLabelsEnabled(value); });
  speakerLabels_->setObjectName(QStringLiteral("meeting-speaker-labels-toggle"));
  streaming_ = new MeetingToggle(
      theme, [c](bool value) { c->setMeetingStreamingTranscriptionEnabled(value); });
  streaming_->setObjectName(QStringLiteral("meeting-streaming-toggle"));
  autoMinutes_ =
      new MeetingToggle(theme, [c](bool value) { c->setMeetingAutoSummaryEnabled(value); });
  autoMinutes_->setObjectName(QStringLiteral("meeting-auto-minutes-toggle"));
  // The label is left blank because it depends on the language, which the constructor does not
  // know. The rows and groups below are created without titles for the same reason.
  templateButton_ = new OrvaneSecondaryButton(theme, QString(), std::move(onChangeTemplate));
  templateButton_->setObjectName(QStringLiteral("meeting-template-change"));
  manageButton_ =
      new OrvaneSecondaryButton(theme, QString(), [c] { c->setShowVocabularyManager(true); });
  manageButton_->setObjectName(QStringLiteral("meeting-hotwords-manage"));

  speakerLabelsRow_ = new SettingRow(theme, QString(), speakerLabels_);
  streamingRow_ = new SettingRow(theme, QString(), streaming_);
  autoMinutesRow_ = new SettingRow(theme, QString(), autoMinutes_);
  templateRow_ = new SettingRow(theme, QString(), templateButton_);
  templateRow_->setObjectName(QStringLiteral("meeting-template-row"));
  hotwordsRow_ = new SettingRow(theme, QString(), manageButton_);
  hotwordsRow_->setObjectName(QStringLiteral("meeting-hotwords-row"));

  recording_ = new SettingGroup(theme, QString(), {speakerLabelsRow_, streamingRow_});
  after_ = new SettingGroup(theme, QString(), {autoMinutesRow_, templateRow_});
  recognition_ = new SettingGroup(theme, QString(), {hotwordsRow_});
  // Only the three groups enter this layout; the rows are handed to their groups above. The
  // margins are zero, so the space around the view is left to its parent.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kGroupGap);
  column->addWidget(recording_);
  column->addWidget(after_);
  column->addWidget(recognition_);
}

void MeetingSettingsView::refresh(const AppL10n& l10n, const MeetingSettingsValues& values) {
  // shown_ is empty before the first call and an empty optional equals no value, so the first
  // refresh gets past this check. The language is compared by the address of its localizations, so
  // equal values under another language object still rewrite the texts.
  if (shown_ == values && shownLanguage_ == &l10n.localizations())
    return;
  shown_ = values;
  shownLanguage_ = &l10n.localizations();
  // The keys are plain ASCII literals, which lets the calls below pass them as const char*.
  const auto s = [&l10n](const char* key) { return l10n.string(QString::fromLatin1(key)); };
  const QString on = s("uiOn");
  const QString off = s("uiOff");
  // Keeps a row and its toggle in step: the title shown by the row is also given to the toggle for
  // its semantics, with the localized words for on and off.
  const auto setToggle = [&](SettingRow* row, MeetingToggle* toggle, const char* title,
                             const char* detail, bool value) {
    row->setTitle(s(title));
    row->setDetail(s(detail));
    toggle->setValue(value);
    toggle->setSemantics(s(title), on, off);
  };
  setToggle(speakerLabelsRow_, speakerLabels_, "meetingSpeakerLabelsTitle",
            "meetingSpeakerLabelsDetail", values.speakerLabels);
  setToggle(streamingRow_, streaming_, "meetingStreamingTitle", "meetingStreamingDetail",
            values.streaming);
  setToggle(autoMinutesRow_, autoMinutes_, "uiAutomaticallyGenerateMeetingMinutes",
            "meetingAutoMinutesDetail", values.autoMinutes);

  templateRow_->setTitle(s("uiMinutesTemplate"));
  // The detail names the chosen template, so it changes with the minutes options as well as with
  // the language.
  templateRow_->setDetail(minutesTemplateLabel(l10n, values.minutes));
  templateButton_->setLabel(s("meetingTemplateChange"));
  // Without automatic minutes the template does not apply: the row fades and ignores clicks.
  templateRow_->setRowEnabled(values.autoMinutes);

  hotwordsRow_->setTitle(s("hotwordsTitle"));
  // The count is part of the compared values, so adding or removing a key term gets past the early
  // return and updates this text.
  hotwordsRow_->setDetail(hotwordDetail(l10n, values.keytermCount));
  manageButton_->setLabel(s("uiManage"));

  // The group headings are rewritten here too, because a language change reaches this view only
  // through refresh.
  recording_->setLabel(s("meetingGroupRecording"));
  after_->setLabel(s("meetingGroupAfter"));
  recognition_->setLabel(s("meetingGroupRecognition"));
}

}  // namespace orvane
