/*
 * Builds the dictation page once and then redraws it from published state. The constructor creates
 * the widgets, mostly with empty texts; refresh() fills in texts, visibility and actions, at the
 * end of construction and after each connected change of coordinator state, interface language,
 * key labels or the two preferences. It passes one state to four helpers for the stage, banner,
 * rows and foot, which take most decisions from the functions in voice_input_page_logic. User
 * input goes the other way, through callbacks into the coordinator or the preferences model.
 * live_, timerText_ and footRecordId_ hold the last refresh's results for the accessors and
 * callbacks.
 */
#include "ui/features/voice_input/voice_input_page.h"
#include "core/src/meeting/meeting_keyterm_limits.h"

#include <QBoxLayout>

#include "core/src/history/vocabulary_term.h"
#include "core/src/ports/system_info.h"
#include "core/src/util/detach.h"
#include "core/src/util/elapsed_label.h"
#include "core/src/util/logger.h"
#include "ui/features/voice_input/polish_level_control.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/dictation_prefs_model.h"
#include "ui/kit/state/key_caps.h"
#include "ui/kit/state/key_labels_model.h"
#include "ui/kit/state/permission_wording.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/texts/microphone_banner.h"
#include "ui/kit/texts/record_card_texts.h"
#include "ui/kit/widgets/console_page.h"
#include "ui/kit/widgets/orvane_banner.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

// Both stages take the same gap, so swapping one for the other does not change this spacing.
constexpr int kStageSubtitleGap = 10;

Logger voiceLog() {
  return Logger(QStringLiteral("orvane.app.voice-input"));
}

// Given to the control when it is built and again on each refresh, so the choices and their order
// stay the same and only the selected value changes.
const QList<VoiceRecognitionMode> kRecognitionModes{VoiceRecognitionMode::local,
                                                    VoiceRecognitionMode::cloud};
const QList<VoiceInputProcessingMode> kDisplayModes{VoiceInputProcessingMode::standard,
                                                    VoiceInputProcessingMode::livePolish};

}  // namespace

// Sections are added in the order stages, banner, setting rows, foot. The signals are connected
// last, because refresh() uses the widgets without null checks and must not run before they exist.
VoiceInputPage::VoiceInputPage(const Theme& theme, AppContext& context, QWidget* parent)
    : ThemedWidget(theme, parent),
      context_(context),
      prefs_(new DictationPrefsModel(context.settings(), this)) {
  setObjectName(QStringLiteral("page-voiceInput"));
  // console_ has no default value in the class, and buildStages() already adds sections to it, so
  // it must be created first.
  console_ = new ConsolePage({}, this);
  buildStages();
  banner_ = new OrvaneBanner(theme, {}, BannerVariant::inlineBox);
  banner_->setObjectName(QStringLiteral("voice-permission-banner"));
  console_->addSection(banner_);
  buildRows();
  // The callback reads footRecordId_ when pressed, so it opens the record that the latest
  // refreshFoot() stored. The id is copied before the coordinator is called, because a state
  // change that follows may run refresh() and rewrite the member.
  foot_ = new LastRecordFoot(theme, {}, [this] {
    if (footRecordId_.isEmpty())
      return;
    // Select first: the history page opens on the selected record.
    const QString id = footRecordId_;
    CoordinatorApi& coordinator = context_.coordinator();
    coordinator.selectHistory(id);
    coordinator.selectSection(NavSection::history);
  });
  foot_->setObjectName(QStringLiteral("voice-last-record"));
  console_->addSection(foot_);

  // Each connection names the page as its context object, so Qt drops it when the page is
  // destroyed and the captured pointer is not used afterwards.
  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  connect(&context.keyLabels(), &KeyLabelsModel::changed, this, [this] { refresh(); });
  connect(prefs_, &DictationPrefsModel::processingModeChanged, this, [this] { refresh(); });
  connect(prefs_, &DictationPrefsModel::asrProviderChanged, this, [this] { refresh(); });
  // Fills the empty widgets now instead of waiting for the first signal.
  refresh();
}

VoiceInputPage::~VoiceInputPage() = default;

// Makes two complete stages, of which refreshStage() shows one at a time. Both buttons start
// without a label or an action and get them there too. They share one object name, so a search by
// name alone does not tell them apart; actionButton() returns the one in use.
void VoiceInputPage::buildStages() {
  const Theme& t = theme();
  idleAction_ = new OrvanePrimaryButton(t, QString(), {}, true);
  idleAction_->setObjectName(QStringLiteral("voice-action"));
  PageStage::Options idle;
  idle.subtitleMaxWidth = kSubtitleMaxWidth;
  idle.subtitleGap = kStageSubtitleGap;
  idle.compact = true;
  idle.trailing = idleAction_;
  idleStage_ = new PageStage(t, idle);
  idleStage_->setObjectName(QStringLiteral("voice-idle-stage"));

  tag_ = new StageTag(t, QString(), true);
  // The callback reads timerText_ whenever it runs. To change the clock, refreshStage() therefore
  // sets that string and then asks this widget for a new layout and paint.
  timer_ = new TextBlockView(t, [this](const Theme& theme) {
    return oneLineBlock(theme, timerText_, textSpec(OrvaneTextRole::timer), theme.colors().accent);
  });
  timer_->setObjectName(QStringLiteral("voice-timer"));
  liveAction_ = new OrvanePrimaryButton(t, QString(), {}, true);
  liveAction_->setObjectName(QStringLiteral("voice-action"));
  PageStage::Options live;
  live.titleWidget = timer_;
  live.stageTag = tag_;
  live.subtitleMaxWidth = kSubtitleMaxWidth;
  live.subtitleGap = kStageSubtitleGap;
  live.compact = true;
  live.trailing = liveAction_;
  liveStage_ = new PageStage(t, live);
  liveStage_->setObjectName(QStringLiteral("voice-live-stage"));

  console_->addSection(idleStage_);
  console_->addSection(liveStage_);
}

// Creates the four rows with empty titles and start values that refreshRows() replaces before the
// constructor ends. The callbacks only pass the user's choice on; the row texts change in
// refreshRows().
void VoiceInputPage::buildRows() {
  const Theme& t = theme();
  // The callbacks below keep these pointers, so the coordinator and the context must outlive the
  // page's controls.
  CoordinatorApi* coordinator = &context_.coordinator();
  AppContext* context = &context_;
  const AppL10n l10n = context_.l10n();

  polish_ = new PolishLevelControl(
      t, VoiceInputPolishLevel::high,
      [coordinator](VoiceInputPolishLevel level) { coordinator->setVoiceInputPolishLevel(level); },
      l10n);
  polishRow_ = new SettingRow(t, QString(), polish_);
  polishRow_->setObjectName(QStringLiteral("voice-polish-row"));

  // A press on cloud stores the server provider and a press on local stores localZEPHNative, both
  // through providerOf().
  recognition_ = new OrvaneSegmented<VoiceRecognitionMode>(
      t, kRecognitionModes, VoiceRecognitionMode::cloud,
      [context](const VoiceRecognitionMode& mode) {
        // The localizations are fetched on each call. A captured AppL10n would keep giving labels
        // in the language that was set when the page was built.
        return context->l10n().string(mode == VoiceRecognitionMode::local
                                          ? QStringLiteral("voiceRecognitionLocal")
                                          : QStringLiteral("voiceRecognitionCloud"));
      },
      [this](const VoiceRecognitionMode& mode) { prefs_->selectAsrProvider(providerOf(mode)); });
  recognition_->setObjectName(QStringLiteral("voice-recognition-control"));
  recognitionRow_ = new SettingRow(t, QString(), recognition_);
  recognitionRow_->setObjectName(QStringLiteral("voice-recognition-row"));

  display_ = new OrvaneSegmented<VoiceInputProcessingMode>(
      t, kDisplayModes, VoiceInputProcessingMode::standard,
      [context](const VoiceInputProcessingMode& mode) {
        return context->l10n().string(mode == VoiceInputProcessingMode::standard
                                          ? QStringLiteral("uiStandard")
                                          : QStringLiteral("voiceDisplayLive"));
      },
      [this](const VoiceInputProcessingMode& mode) { prefs_->selectProcessingMode(mode); });
  display_->setObjectName(QStringLiteral("voice-display-control"));
  displayRow_ = new SettingRow(t, QString(), display_);
  displayRow_->setObjectName(QStringLiteral("voice-display-row"));

  manage_ = new OrvaneSecondaryButton(
      t, QString(), [coordinator] { coordinator->setShowVocabularyManager(true); });
  manage_->setObjectName(QStringLiteral("voice-manage-vocabulary"));
  keywordsRow_ = new SettingRow(t, QString(), manage_);
  keywordsRow_->setObjectName(QStringLiteral("voice-keywords-row"));

  // The rows form a single section. Adding them to the layout of this widget also makes it their
  // parent, and the zero margins and spacing leave any gaps to the rows themselves.
  auto* rows = new QWidget;
  rows->setObjectName(QStringLiteral("voice-setting-rows"));
  auto* column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (SettingRow* row : {polishRow_, recognitionRow_, displayRow_, keywordsRow_})
    column->addWidget(row);
  console_->addSection(rows);
}

// Follows live_, so the answer is that of the last refreshStage(), not a fresh look at the
// recorder.
PageStage* VoiceInputPage::stage() const {
  return live_ ? liveStage_ : idleStage_;
}

OrvanePrimaryButton* VoiceInputPage::actionButton() const {
  return live_ ? liveAction_ : idleAction_;
}

// Uses one state for all four parts, so they cannot disagree with each other. statePtr stays in
// scope for as long as the reference into it is used, and the localizations are fetched anew so
// that a language change takes effect.
void VoiceInputPage::refresh() {
  const CoordinatorStatePtr statePtr = context_.coordinatorState().state();
  const OrvaneCoordinatorState& state = *statePtr;
  const AppL10n l10n = context_.l10n();
  refreshStage(l10n, state);
  refreshBanner(l10n, state);
  refreshRows(l10n, state);
  refreshFoot(l10n, state);
}

// Only the stage being shown gets new texts. The hidden one keeps its old ones, which does no harm
// because live_ is set first and a stage is filled in the same call that shows it.
void VoiceInputPage::refreshStage(const AppL10n& l10n, const OrvaneCoordinatorState& state) {
  const auto s = [&l10n](const char* key) { return l10n.string(QString::fromLatin1(key)); };
  // False for a recording in any mode other than singleSpeaker, so the idle stage stays up while
  // something else is recorded.
  live_ = isStageLive(state.recorderState);
  idleStage_->setVisible(!live_);
  liveStage_->setVisible(live_);
  if (live_) {
    // With live_ true the recorder is either recording or processing, so anything that is not
    // processing is a recording.
    const bool processing = std::holds_alternative<RecorderProcessing>(state.recorderState);
    tag_->setLabel(processing ? s("stageTagProcessing") : s("stageTagRecording"));
    tag_->setLive(true);
    const QString timerText = elapsedClockLabel(state.recordingElapsed);
    // refresh() runs for many changes that leave the clock alone; comparing the texts avoids a
    // needless layout and paint.
    if (timerText != timerText_) {
      timerText_ = timerText;
      timer_->updateGeometry();
      timer_->update();
    }
    liveStage_->setSubtitle(listeningSubtitle(
        l10n, state.voiceInputPolishLevel,
        context_.coordinator().voiceInputStyleDisplayName(l10n.lookupFunction())));
  } else {
    idleStage_->setTitle(s("navVoiceInput"));
    // Without a shortcut name, idleSubtitle() falls back to the text about the menu bar. The name
    // depends on the platform and the key labels, which is why a change of key labels also
    // triggers a refresh.
    idleStage_->setSubtitle(idleSubtitle(
        l10n,
        shortcutDisplayName(state, ShortcutIntent::voiceInput, context_.systemInfo().platform(),
                            context_.keyLabels().labeler(), l10n)));
  }
  const QString label = live_ ? s("uiFinishTranscribe") : s("voiceTryCta");
  // A control acts exactly when it has an action.
  std::function<void()> toggle;
  // While a dictation is processed, or another mode is recorded, toggle stays empty, and passing
  // it on removes the action of an earlier refresh. In the processing case the live stage still
  // shows its button with the finish label, but without an action.
  if (dictationToggleEnabled(state.recorderState)) {
    CoordinatorApi* c = &context_.coordinator();
    // The same operation starts and finishes a dictation, so the action does not depend on live_;
    // only the label does.
    toggle = [c] {
      detach(c->toggleSingleSpeakerRecording(), voiceLog(),
             QStringLiteral("starting or finishing the dictation failed"));
    };
  }
  // The hidden stage's button is set as well, so neither keeps a label or an action from an
  // earlier state when the stages swap.
  for (OrvanePrimaryButton* button : {idleAction_, liveAction_}) {
    button->setLabel(label);
    button->setOnPressed(toggle);
  }
}

// Shows at most one banner. With nothing missing it is hidden and its old content left as it is,
// since it is set again before the next time it matters.
void VoiceInputPage::refreshBanner(const AppL10n& l10n, const OrvaneCoordinatorState& state) {
  bannerKind_ = permissionBannerFor(state.permissions);
  banner_->setVisible(bannerKind_ != PermissionBannerKind::none);
  if (bannerKind_ == PermissionBannerKind::none)
    return;
  const bool microphone = bannerKind_ == PermissionBannerKind::microphone;
  CoordinatorApi* c = &context_.coordinator();
  // The machine's reason first: a sound server that does not answer is no missing permission.
  if (microphone) {
    // An empty result means there is no more specific reason to give, and the general microphone
    // warning below is used.
    if (std::optional<BannerInfo> info =
            microphoneBanner(state.permissions, context_.systemInfo().platform(), l10n,
                             [c] { c->openPermissionsGuide(); })) {
      banner_->setInfo(*info);
      return;
    }
  }
  // Reached for a microphone without a specific reason, as a warning, or for missing
  // accessibility, as plain information with a paste hint that depends on the platform.
  banner_->setInfo(
      BannerInfo{microphone ? BannerStyle::warning : BannerStyle::info,
                 l10n.string(microphone ? QStringLiteral("uiMicrophoneAccessNeeded")
                                        : QStringLiteral("uiAutoPasteDisabled")),
                 l10n.string(microphone ? QStringLiteral("microphonePermissionRequiredHint")
                                        : autoPasteHintKey(context_.systemInfo().platform())),
                 l10n.string(QStringLiteral("uiOpenGuide")), [c] { c->openPermissionsGuide(); }});
}

void VoiceInputPage::refreshRows(const AppL10n& l10n, const OrvaneCoordinatorState& state) {
  // The braces fill DictationChoices by position: provider, stored mode, level, cloud
  // availability. A change in the order of its fields must be made here too.
  const DictationRows rows =
      dictationRows({prefs_->asrProvider(), prefs_->processingMode(), state.voiceInputPolishLevel,
                     state.cloudVoiceAvailability});
  polishDetail_ = l10n.string(rows.polishDetailKey);
  // Counts every recording mode, unlike isStageLive(), so the note about the next recording also
  // appears while the idle stage is shown.
  recognitionDetail_ = recognitionDetail(l10n, rows, isRecordingOrProcessing(state.recorderState));
  displayDetail_ = l10n.string(rows.displayDetailKey);
  const QList<VocabularyTerm>& terms = state.vocabulary.get();
  // Compares the number of saved terms with the number that vocabularyKeyterms() returns for them.
  keywordsDetail_ =
      keywordsDetail(l10n, terms.size(), meeting_keyterm_limits::vocabularyKeyterms(terms).size());

  polishRow_->setTitle(l10n.string(QStringLiteral("uiPolishLevel")));
  polishRow_->setDetail(polishDetail_);
  // Passed again because the control was built with the localizations of that time.
  polish_->setL10n(l10n);
  polish_->setLevel(state.voiceInputPolishLevel);

  recognitionRow_->setTitle(l10n.string(QStringLiteral("voiceRecognitionTitle")));
  recognitionRow_->setDetail(recognitionDetail_);
  recognition_->setValues(kRecognitionModes, rows.recognition);

  displayRow_->setTitle(l10n.string(QStringLiteral("voiceDisplayModeTitle")));
  displayRow_->setDetail(displayDetail_);
  // Shows the mode in effect, which can differ from the stored one. The stored preference is not
  // overwritten here, so it is still there when live polish becomes available again.
  display_->setValues(kDisplayModes, rows.effectiveMode);
  // Without live polish only the standard mode is left, so there is nothing to choose.
  displayRow_->setRowEnabled(rows.livePolishAvailable);

  keywordsRow_->setTitle(l10n.string(QStringLiteral("hotwordsTitle")));
  keywordsRow_->setDetail(keywordsDetail_);
  manage_->setLabel(l10n.string(QStringLiteral("uiManage")));
}

// latest points into the history list of this state and is used only during the call; the callback
// gets a copy of the id instead. Clearing the id when there is no dictation makes that callback
// return without doing anything.
void VoiceInputPage::refreshFoot(const AppL10n& l10n, const OrvaneCoordinatorState& state) {
  const HistoryRecord* latest = latestDictation(state.history.get());
  foot_->setVisible(latest != nullptr);
  if (!latest) {
    footRecordId_.clear();
    return;
  }
  footRecordId_ = latest->id;
  const HistoryCardCopy copy = historyCardCopy(*latest, l10n);
  foot_->row()->setTexts({l10n.string(QStringLiteral("voiceLastRecordEyebrow")), copy.title,
                          copy.meta, l10n.string(QStringLiteral("footAllInHistory"))});
}

// The page installs no layout for console_, so it is stretched over the whole page by hand at each
// resize.
void VoiceInputPage::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  console_->setGeometry(rect());
}

}  // namespace orvane
