/*
 * Shows the meetings section by deriving everything on it from the latest coordinator state. The
 * widgets are built once with empty labels; after that each change of state, language or key
 * labels runs one full `refresh`, which rebuilds the page model, shows the matching stage and
 * fills in its texts. Button presses call the coordinator and do not change the page directly, so
 * the result comes back as a new state. The minutes sheet is the exception: it is created on
 * demand, keeps its own copy of the values and is not touched by a refresh.
 */
#include "ui/features/meeting/meeting_page.h"

#include <QBoxLayout>
#include <QTimer>

#include "core/src/ports/system_info.h"
#include "core/src/util/detach.h"
#include "core/src/util/elapsed_label.h"
#include "core/src/util/logger.h"
#include "core/src/util/without_answer.h"
#include "ui/features/meeting/meeting_minutes_options.h"
#include "ui/features/meeting/meeting_settings_view.h"
#include "ui/features/meeting/meeting_stage_views.h"
#include "ui/features/meeting/meeting_streaming_rows.h"
#include "ui/features/meeting/meeting_streaming_segment_list.h"
#include "ui/features/meeting/meeting_streaming_transcript_view.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/key_caps.h"
#include "ui/kit/state/key_labels_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/widgets/console_page.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

constexpr int kButtonGap = 8;

Logger meetingLog() {
  return Logger(QStringLiteral("orvane.app.meeting"));
}

}  // namespace

MeetingPage::MeetingPage(const Theme& theme, AppContext& context, const MotionPolicy& motion,
                         QWidget* parent)
    : ThemedWidget(theme, parent), context_(context), motion_(motion) {
  setObjectName(QStringLiteral("page-meeting"));
  // Has to exist before `buildStages`, which adds the sections to it, and the sections have to
  // exist before the first `refresh`, which uses them without null checks.
  console_ = new ConsolePage({}, this);
  buildStages();
  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  // No translated text is cached apart from what the widgets hold, so a full refresh is enough to
  // switch the language.
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  connect(&context.keyLabels(), &KeyLabelsModel::changed, this, [this] { refresh(); });
  refresh();
}

MeetingPage::~MeetingPage() = default;

void MeetingPage::buildStages() {
  const Theme& t = theme();
  CoordinatorApi* coordinator = &context_.coordinator();

  // Idle: how to start, and the start button.
  start_ = new OrvanePrimaryButton(t, QString(), {});
  start_->setObjectName(QStringLiteral("meeting-start"));
  PageStage::Options idle;
  idle.subtitleMaxWidth = kSubtitleMaxWidth;
  idle.trailing = start_;
  idle_ = new PageStage(t, idle);
  idle_->setObjectName(QStringLiteral("meeting-idle-stage"));

  // Active: the stage tag, the running time, pause or resume and finish.
  tag_ = new StageTag(t, QString(), true);
  // The builder reads `timerText_` and `model_.paused` when it runs, not when it is created.
  // Whoever changes them must then ask the timer to lay out and repaint, as `refreshStages` does.
  timer_ = new TextBlockView(t, [this](const Theme& theme) {
    return oneLineBlock(theme, timerText_, textSpec(OrvaneTextRole::timer),
                        model_.paused ? theme.colors().ink : theme.colors().accent);
  });
  timer_->setObjectName(QStringLiteral("meeting-timer"));
  // One toggle serves both pause and resume; only the label changes. Unlike start and finish, this
  // action is set once and stays.
  pause_ =
      new OrvaneSecondaryButton(t, QString(), [coordinator] { coordinator->toggleMeetingPause(); });
  pause_->setObjectName(QStringLiteral("meeting-pause"));
  finish_ = new OrvanePrimaryButton(t, QString(), {});
  finish_->setObjectName(QStringLiteral("meeting-finish"));
  auto* buttons = new QWidget;
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(kButtonGap);
  buttonRow->addWidget(pause_);
  buttonRow->addWidget(finish_);
  PageStage::Options active;
  active.titleWidget = timer_;
  active.stageTag = tag_;
  active.subtitleMaxWidth = kSubtitleMaxWidth;
  active.trailing = buttons;
  active_ = new PageStage(t, active);
  active_->setObjectName(QStringLiteral("meeting-active-stage"));

  processing_ = new MeetingProcessingStage(t, motion_);
  processing_->setObjectName(QStringLiteral("meeting-processing-stage"));

  // Failed: retry the latest meeting's transcription.
  retry_ = new OrvanePrimaryButton(t, QString(), [this, coordinator] {
    // The id is read at the press, so the button acts on the record of the latest refresh. It is
    // empty when the model has no failed meeting, and then nothing happens.
    if (failedRecordId_.isEmpty())
      return;
    detach(withoutAnswer(coordinator->retryMeetingTranscription(failedRecordId_)), meetingLog(),
           QStringLiteral("retrying the meeting transcription failed"));
  });
  retry_->setObjectName(QStringLiteral("meeting-retry"));
  PageStage::Options failed;
  failed.subtitleMaxWidth = kSubtitleMaxWidth;
  failed.trailing = retry_;
  failed_ = new PageStage(t, failed);
  failed_->setObjectName(QStringLiteral("meeting-failed-stage"));

  live_ = new MeetingStreamingSegmentList(t, motion_, kLiveListMaxHeight);
  live_->setObjectName(QStringLiteral("meeting-live-list"));
  settings_ = new MeetingSettingsView(t, *coordinator, [this] { openTemplateSheet(); });
  foot_ = new LastRecordFoot(t, {}, [this, coordinator] {
    if (footRecordId_.isEmpty())
      return;
    // Select first: the history page opens on the selected record.
    const QString id = footRecordId_;
    // The argument is a local copy, so a refresh during this call may rewrite `footRecordId_`
    // without affecting the selection.
    coordinator->selectHistory(id);
    coordinator->selectSection(NavSection::history);
  });
  foot_->setObjectName(QStringLiteral("meeting-last-record"));

  // Every section is added once and stays in the console; later refreshes only switch visibility.
  for (QWidget* section : std::initializer_list<QWidget*>{idle_, active_, processing_, failed_,
                                                          live_, settings_, foot_})
    console_->addSection(section);
}

void MeetingPage::refresh() {
  // Keep the state the model points into.
  state_ = context_.coordinatorState().state();
  const OrvaneCoordinatorState& state = *state_;
  const AppL10n l10n = context_.l10n();
  // The model holds pointers into the state, so it has to be rebuilt each time `state_` is
  // replaced and before anything below reads it.
  model_ = meetingPageModel(state);
  refreshStages(l10n, state);

  // The list depends on progress being present, not on the stage. Without progress it is reset as
  // well as hidden, so old segments do not reappear with the next meeting.
  live_->setVisible(model_.progress != nullptr);
  if (model_.progress)
    live_->setProgress(*model_.progress, l10n);
  else
    live_->reset();

  settings_->setVisible(model_.showsSettings);
  // The values are gathered only while the settings are visible; hidden settings keep their old
  // ones until a refresh shows them again.
  if (model_.showsSettings) {
    MeetingSettingsValues values;
    values.speakerLabels = state.meetingSpeakerLabelsEnabled;
    values.streaming = state.meetingStreamingTranscriptionEnabled;
    values.autoMinutes = state.meetingAutoSummaryEnabled;
    values.minutes = state.meetingMinutesOptions.get();
    // The count comes from a separate coordinator call, not from the published state, so it is as
    // recent as the last refresh that showed the settings.
    values.keytermCount = context_.coordinator().keytermSnapshot().size();
    settings_->refresh(l10n, values);
  }
  refreshFooter(l10n);
}

// Sets the visibility of all four stages but fills in the texts of the current one only. A hidden
// stage may hold outdated or empty labels, which is harmless because the refresh that shows it
// also fills it.
void MeetingPage::refreshStages(const AppL10n& l10n, const OrvaneCoordinatorState& state) {
  const auto s = [&l10n](const char* key) { return l10n.string(QString::fromLatin1(key)); };
  const bool toggleEnabled = meetingToggleEnabled(state.recorderState);
  idle_->setVisible(model_.stage == MeetingStage::idle);
  active_->setVisible(model_.stage == MeetingStage::active);
  processing_->setVisible(model_.stage == MeetingStage::processing);
  failed_->setVisible(model_.stage == MeetingStage::failed);

  switch (model_.stage) {
    case MeetingStage::idle: {
      // The caps depend on the state, the platform and the key labeler, which is why the page also
      // refreshes when the key labels change.
      const QStringList caps =
          shortcutKeyCaps(state, ShortcutIntent::meeting, context_.systemInfo().platform(),
                          context_.keyLabels().labeler(), l10n);
      idle_->setTitle(s("navMeeting"));
      idle_->setSubtitle(meetingIdleSubtitle(l10n, caps));
      start_->setLabel(s("meetingStartCta"));
      break;
    }
    case MeetingStage::active:
      tag_->setLabel(model_.paused ? s("stageTagPaused") : s("stageTagRecording"));
      tag_->setLive(!model_.paused);
      timerText_ = elapsedClockLabel(state.recordingElapsed);
      // Paused takes precedence: a paused meeting with speaker labels on shows the paused
      // subtitle, and the speaker variant appears only while recording runs.
      active_->setSubtitle(model_.paused                       ? s("meetingPausedSubtitle")
                           : state.meetingSpeakerLabelsEnabled ? s("meetingLiveSubtitleSpeakers")
                                                               : s("meetingLiveSubtitle"));
      pause_->setLabel(model_.paused ? s("meetingResumeShort") : s("meetingPauseShort"));
      finish_->setLabel(s("uiFinishMeeting"));
      // The timer's text and colour live in this page, so the widget cannot notice a change. The
      // first call covers a new width, such as one more digit, and the second the repaint.
      timer_->updateGeometry();
      timer_->update();
      break;
    // Progress is dereferenced here, so the model must carry it whenever it reports this stage.
    case MeetingStage::processing:
      processing_->setTexts(s("meetingLiveTranscriptTitle"),
                            streamingStatusText(*model_.progress, l10n));
      break;
    case MeetingStage::failed:
      failed_->setTitle(s("uiTranscriptionFailed"));
      failed_->setSubtitle(s("meetingFailedSubtitle"));
      retry_->setLabel(s("uiRetranscribe"));
      break;
  }
  // Copied out of the model whatever the stage, and cleared when there is no failed meeting, so
  // the retry button never acts on an earlier record.
  failedRecordId_ = model_.failed ? model_.failed->id : QString();
  // A control acts exactly when it has an action: the start and finish buttons have none while
  // a dictation is recorded or the recorder processes.
  CoordinatorApi* c = &context_.coordinator();
  // Start and finish share one action because the coordinator operation is itself a toggle. If it
  // is not enabled the function stays empty, and setting it also removes the action left from an
  // earlier refresh.
  std::function<void()> toggle;
  if (toggleEnabled)
    toggle = [c] {
      detach(c->toggleMultiSpeakerRecording(), meetingLog(),
             QStringLiteral("starting or finishing the meeting failed"));
    };
  start_->setOnPressed(toggle);
  finish_->setOnPressed(toggle);
}

void MeetingPage::refreshFooter(const AppL10n& l10n) {
  foot_->setVisible(model_.latest != nullptr);
  if (!model_.latest) {
    // Clearing the id keeps the footer's handler from opening a record that is no longer the
    // latest.
    footRecordId_.clear();
    return;
  }
  footRecordId_ = model_.latest->id;
  foot_->row()->setTexts({l10n.string(QStringLiteral("meetingLastEyebrow")),
                          l10n.recordTitle(model_.latest->displayTitle()),
                          lastMeetingMeta(l10n, *model_.latest),
                          l10n.string(QStringLiteral("footAllInHistory"))});
}

// Does nothing while a sheet is open, so unsaved edits in it are kept. The sheet starts from a
// copy of the current options, and later states do not overwrite what is being typed.
void MeetingPage::openTemplateSheet() {
  if (sheet_)
    return;
  const MeetingMinutesGenerationOptions& options = state_->meetingMinutesOptions.get();
  CoordinatorApi* coordinator = &context_.coordinator();
  auto* sheet = new MeetingMinutesOptionsSheet(
      theme(), context_.l10n(),
      MinutesOptionsStart{options.minutesTemplate, options.rawInstructions, options.rawTemplate},
      context_.l10n().string(QStringLiteral("uiSave")),
      [this, coordinator](MeetingMinutesTemplate chosen, const QString& instructions,
                          const QString& customTemplate) {
        // The coordinator trims and bounds the texts and refuses an empty custom template.
        coordinator->updateMeetingMinutesDefaults(instructions, customTemplate, chosen);
        closeTemplateSheet();
      },
      [this] { closeTemplateSheet(); });
  // Save, Cancel and the layer's own callback all end in `closeTemplateSheet`. The page is the
  // layer's parent, so an open sheet goes with the page.
  sheet_ = new MinutesSheetLayer(
      theme(), sheet, [this] { closeTemplateSheet(); }, this);
  // The layer is in no layout, so its size is set by hand here and again in `resizeEvent`. Raising
  // it puts it above the console.
  sheet_->setGeometry(rect());
  sheet_->show();
  sheet_->raise();
}

void MeetingPage::closeTemplateSheet() {
  if (!sheet_)
    return;
  // Called from a handler inside the sheet: it goes once that returns.
  MinutesSheetLayer* layer = sheet_;
  // Cleared before the layer is hidden, so the sheet counts as closed at once: a second close
  // returns early, and a new sheet can open while the old layer still awaits deletion.
  sheet_ = nullptr;
  layer->hide();
  layer->deleteLater();
}

bool MeetingPage::isTemplateSheetOpen() const {
  return !sheet_.isNull();
}

MinutesSheetLayer* MeetingPage::sheetLayer() const {
  return sheet_.data();
}

MeetingMinutesOptionsSheet* MeetingPage::templateSheet() const {
  return sheet_ ? sheet_->sheet() : nullptr;
}

void MeetingPage::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  console_->setGeometry(rect());
  if (sheet_)
    sheet_->setGeometry(rect());
}

void MeetingPage::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  if (askedSystemAudio_)
    return;
  // Set before the timer runs, so hiding and showing the page again does not queue a second
  // request. The timer is bound to the page and does not fire once the page is destroyed.
  askedSystemAudio_ = true;
  // After the first frame, and only while the page is still shown.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible())
      return;
    detach(context_.coordinator().ensureSystemAudioPermissionAsked(), meetingLog(),
           QStringLiteral("asking for the system-audio permission failed"));
  });
}

}  // namespace orvane
