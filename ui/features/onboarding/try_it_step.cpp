/*
 * Lets the user try voice input inside the guide and bind a shortcut for it. Data runs one way:
 * refresh takes the guide inputs, derives the key caps and the recording and raw flags, and passes
 * them to the caption, cue, status, meter, preview and shortcut block. The block's buttons start
 * recorder calls that run detached, and their effect shows when a later state is applied. The step
 * and the block each keep the last inputs, so that a toggle or a native default arriving late can
 * redraw without waiting for a new state.
 */
#include "ui/features/onboarding/try_it_step.h"

#include <QBoxLayout>
#include <QPainter>

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "core/src/voice/speech_text_envelope.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/guide_key_caps.h"
#include "ui/features/onboarding/keyboard_cue.h"
#include "ui/kit/l10n/flow_l10n.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/key_caps.h"
#include "ui/kit/state/shortcut_recorder_controller.h"
#include "ui/kit/texts/shortcut_copy.h"
#include "ui/kit/theme/motion_policy.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/after_first_frame.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/meeting_progress_spinner.h"
#include "ui/kit/widgets/selectable_text.h"
#include "ui/kit/widgets/status_dot.h"
#include "ui/kit/widgets/symbol_icon.h"

namespace orvane {

namespace {

constexpr int kSpinnerSide = 14;

Logger tryItLog() {
  return Logger(QStringLiteral("orvane.app.onboarding.try_it"));
}

bool isRecording(const OrvaneCoordinatorState& state) {
  return std::holds_alternative<RecorderRecording>(state.recorderState);
}

bool isProcessing(const OrvaneCoordinatorState& state) {
  return std::holds_alternative<RecorderProcessing>(state.recorderState);
}

// Raw means polishing is off; the flag switches the caption, heading, progress and placeholder to
// wording about a plain transcript.
bool isRaw(const OrvaneCoordinatorState& state) {
  return state.voiceInputPolishLevel == VoiceInputPolishLevel::off;
}

QVBoxLayout* bareColumn(QWidget* owner, int spacing) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// Asks the native side for the voice-input presets; the first becomes the block's default
// while the block is still shown.
QCoro::Task<void> loadNativeDefault(QPointer<ShortcutChoiceBlock> block,
                                    ShortcutRecorderController controller) {
  // The block may be destroyed during this wait. The guarded pointer turns null then, and the
  // controller is held by value so that it lasts as long as the coroutine.
  const QList<NativePresetOption> options = co_await controller.presetOptions();
  // The pointer must be tested before isVisible is called on it, and the list before first() is
  // taken from it.
  if (!block || !block->isVisible() || options.isEmpty())
    co_return;
  block->setNativeDefault(options.first());
}

// With a ref the native preset is bound by that ref; without one the first local voice-input
// preset is bound as a chord. That local list must not be empty, since first() needs an element.
// The parameters are taken by value because the coroutine can outlive the click that started it.
QCoro::Task<void> bindDefault(ShortcutRecorderController controller, std::optional<QString> ref) {
  if (ref) {
    co_await controller.setChordRef(*ref);
    co_return;
  }
  co_await controller.setChord(*localShortcutPresets(ShortcutIntent::voiceInput).first());
}

}  // namespace

// No caps means no shortcut is bound, and the raw flag then makes no difference. Otherwise the
// caps are joined for the text: Ctrl and Space become "Ctrl + Space".
QString tryItCaption(const AppL10n& l10n, const QStringList& caps, bool raw) {
  if (caps.isEmpty())
    return l10n.string(QStringLiteral("uiGlobalShortcutsAreOffYouCanStillRecordFromThe"));
  return l10n.lookup(raw ? QStringLiteral("onboardingRawDictationShortcutHint")
                         : QStringLiteral("uiOrvaneIsKeyboardFirstPressTheKeyAnywhereOnYour"),
                     {{QStringLiteral("voiceShortcut"), caps.join(u" + ")}});
}

// The missing shortcut is tested before the recording flag, because both remaining texts need a
// key to name.
QString tryItStatus(const AppL10n& l10n, const QStringList& caps, bool recording) {
  if (caps.isEmpty())
    return l10n.string(QStringLiteral("uiStartVoiceInputFromTheMenuBar"));
  const QString joined = caps.join(u" + ");
  if (recording)
    return l10n.lookup(QStringLiteral("uiListeningPressAgainToFinish"),
                       {{QStringLiteral("finishShortcut"), joined}});
  return l10n.lookup(QStringLiteral("uiPressNow"), {{QStringLiteral("voiceShortcut"), joined}});
}

MiniLevelMeter::MiniLevelMeter(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent),
      level_(new AnimatedValue(this, 0, kAnimationMs, QEasingCurve::OutCubic)) {
  setObjectName(QStringLiteral("onboarding-level-meter"));
  setFixedSize(kWidth, kHeight);
}

// Levels outside 0 to 1 are clamped, so 1.4 fills the meter and -0.2 empties it; the bar then
// glides to the new target.
void MiniLevelMeter::setLevel(double level) {
  level_->animateTo(std::clamp(level, 0.0, 1.0));
}

// The width the bar is heading for, not the one on screen: after setLevel(0.5) it is half of
// kWidth at once, while paintEvent still draws the moving value.
qreal MiniLevelMeter::barWidth() const {
  return level_->target() * kWidth;
}

void MiniLevelMeter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const GuideStyle style = GuideStyle::of(theme());
  // Half the height as radius gives the track fully round ends.
  const qreal radius = kHeight / 2.0;
  paintBox(painter, QRectF(rect()), BoxStyle{style.accentFaint(), radius, false, {}, 0, {}});
  const qreal bar = level_->value() * kWidth;
  // An empty bar is not drawn. The radius is capped at half the bar's width, so a bar 2 pixels
  // wide gets corners of at most 1 and does not bulge past its own width.
  if (bar > 0)
    paintBox(painter, QRectF(0, 0, bar, kHeight),
             BoxStyle{style.recordingLevel(), std::min(radius, bar / 2), false, {}, 0, {}});
}

// Builds the result card, the progress line and the placeholder one above the other in a single
// column; apply then leaves just one of them visible.
ResultPreview::ResultPreview(const Theme& theme, const MotionPolicy& motion, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("onboarding-result-preview"));
  setMaximumWidth(kMaxWidth);
  setMinimumHeight(kMinHeight);
  auto* column = bareColumn(this, 0);

  resultCard_ = new GuideCardBox(theme);
  auto* card = new QVBoxLayout(resultCard_);
  card->setContentsMargins(16, 12, 16, 12);
  card->setSpacing(6);
  auto* heading = new QHBoxLayout();
  heading->setSpacing(5);
  headingSymbol_ = new SymbolIcon(theme, QStringLiteral("wand.and.stars"), 11,
                                  guideColor(theme, &GuideStyle::secondaryText));
  heading_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::captionStrong).withSize(11),
                            &GuideStyle::secondaryText);
  heading->addWidget(headingSymbol_, 0, Qt::AlignVCenter);
  heading->addWidget(heading_, 1);
  card->addLayout(heading);
  text_ = new SelectableText(theme, QString(), OrvaneTextRole::transcript);
  text_->setObjectName(QStringLiteral("onboarding-result-text"));
  card->addWidget(text_);

  progress_ = new QWidget();
  auto* progress = new QHBoxLayout(progress_);
  progress->setContentsMargins(0, 12, 0, 0);
  progress->setSpacing(8);
  progress->addStretch(1);
  progress->addWidget(new MeetingProgressSpinner(theme, motion, kSpinnerSide), 0, Qt::AlignVCenter);
  progressLabel_ =
      new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::secondaryText);
  progress->addWidget(progressLabel_, 0, Qt::AlignVCenter);
  progress->addStretch(1);

  placeholderCard_ = new GuideCardBox(theme);
  auto* placeholder = new QVBoxLayout(placeholderCard_);
  placeholder->setContentsMargins(16, 16, 16, 16);
  placeholder_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption),
                                &GuideStyle::tertiaryText, Qt::AlignHCenter);
  placeholder->addWidget(placeholder_);

  column->addWidget(resultCard_);
  column->addWidget(progress_);
  column->addWidget(placeholderCard_);
  // Pushes the visible part to the top when the minimum height leaves room to spare.
  column->addStretch(1);
}

void ResultPreview::apply(const OrvaneCoordinatorState& state, bool raw, const AppL10n& l10n) {
  // A result outranks processing: as long as the state holds one it stays on show, even while the
  // recorder is processing. The progress line therefore appears just when no result is set.
  if (state.latestResult.isSet())
    kind_ = ResultPreviewKind::result;
  else if (isProcessing(state))
    kind_ = ResultPreviewKind::processing;
  else
    kind_ = ResultPreviewKind::placeholder;
  resultCard_->setVisible(kind_ == ResultPreviewKind::result);
  progress_->setVisible(kind_ == ResultPreviewKind::processing);
  placeholderCard_->setVisible(kind_ == ResultPreviewKind::placeholder);
  headingSymbol_->setName(raw ? QStringLiteral("text.quote") : QStringLiteral("wand.and.stars"));
  heading_->setText(
      l10n.string(raw ? QStringLiteral("uiTranscript") : QStringLiteral("uiPolished")));
  const QString result =
      state.latestResult.isSet() ? state.latestResult.get().effectiveText() : QString();
  // apply also runs for changes that have nothing to do with the result, such as the input level.
  // Leaving equal text alone keeps a selection the user has made in it.
  if (text_->toPlainText() != result)
    text_->setPlainTextKeepingStyle(result);
  progressLabel_->setText(l10n.string(raw ? QStringLiteral("uiTranscribingSpeech")
                                          : QStringLiteral("uiPolishingYourWords")));
  placeholder_->setText(l10n.string(raw ? QStringLiteral("uiYourWordsWillAppearHere")
                                        : QStringLiteral("uiYourPolishedTextWillAppearHere")));
}

// Creates every part the block can show, with the labels still empty; apply sets the texts and
// decides what is visible. The context is held by reference and must outlive the block.
ShortcutChoiceBlock::ShortcutChoiceBlock(const Theme& theme, AppContext& context, QWidget* parent)
    : GuideCardBox(
          theme,
          [](const GuideStyle& s) {
            return BoxStyle{s.cardSurface(), 12, true, s.accentSoft(), 0.75, {}};
          },
          parent),
      context_(context) {
  setObjectName(QStringLiteral("onboarding-shortcut-choice"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 14);
  column->setSpacing(8);
  auto* heading = new QHBoxLayout();
  heading->setSpacing(8);
  heading_ =
      new GuideLabel(theme, guideTextSpec(GuideTextRole::bodyStrong), &GuideStyle::foreground);
  cancel_ = new GuideButton(
      theme, QString(),
      [this] {
        // The click does not wait for the recorder. The changed capture state comes back through
        // apply, which then swaps the buttons.
        detach(context_.shortcutRecorder().cancelCapture(), tryItLog(),
               QStringLiteral("cancelling the capture failed"));
      },
      GuideButtonKind::ghost);
  cancel_->setObjectName(QStringLiteral("onboarding-shortcut-cancel"));
  useDefault_ = new GuideButton(
      theme, QString(), [this] { useDefault(); }, GuideButtonKind::secondary);
  useDefault_->setObjectName(QStringLiteral("onboarding-shortcut-default"));
  custom_ = new GuideButton(
      theme, QString(),
      [this] {
        detach(context_.shortcutRecorder().beginCapture(), tryItLog(),
               QStringLiteral("starting the capture failed"));
      },
      GuideButtonKind::secondary);
  custom_->setObjectName(QStringLiteral("onboarding-shortcut-custom"));
  heading->addWidget(heading_, 1, Qt::AlignVCenter);
  heading->addWidget(cancel_);
  heading->addWidget(useDefault_);
  heading->addWidget(custom_);
  column->addLayout(heading);

  prompt_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::accent);
  column->addWidget(prompt_);
  // Wraps the caps and the behaviour hint so that one visibility switch covers both.
  bound_ = new QWidget();
  auto* bound = new QHBoxLayout(bound_);
  bound->setContentsMargins(0, 0, 0, 0);
  bound->setSpacing(10);
  caps_ = new GuideKeyCaps(theme, {});
  behaviour_ =
      new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::secondaryText);
  bound->addWidget(caps_, 0, Qt::AlignVCenter);
  bound->addWidget(behaviour_, 1, Qt::AlignVCenter);
  column->addWidget(bound_);
  failure_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::warning);
  failure_->setObjectName(QStringLiteral("onboarding-shortcut-failure"));
  nativeError_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::warning);
  nativeError_->setObjectName(QStringLiteral("onboarding-shortcut-native-error"));
  provisional_ =
      new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::tertiaryText);
  provisional_->setObjectName(QStringLiteral("onboarding-shortcut-provisional"));
  column->addWidget(failure_);
  column->addWidget(nativeError_);
  column->addWidget(provisional_);

  // Once per block, after its first frame: the native table's default option.
  runAfterFirstFrame(*this, [this] {
    // Looks at the inputs of the latest apply, since there are none yet during construction. A
    // locally owned table needs no request: bindDefault finds its preset without one.
    if (!inputs_ || !inputs_->state->nativeShortcutOwned)
      return;
    detach(loadNativeDefault(QPointer<ShortcutChoiceBlock>(this), context_.shortcutRecorder()),
           tryItLog(), QStringLiteral("asking for the shortcut presets failed"));
  });
}

void ShortcutChoiceBlock::setNativeDefault(NativePresetOption option) {
  nativeDefault_ = std::move(option);
  // Applies the stored inputs again so that the default button, hidden until a native option is
  // known, can appear right away.
  if (inputs_)
    apply(*inputs_);
}

void ShortcutChoiceBlock::useDefault() {
  if (!inputs_)
    return;
  std::optional<QString> ref;
  // With native ownership the ref has to be present: an empty one would make bindDefault set a
  // local chord instead. That is why a click before the presets have arrived does nothing.
  if (inputs_->state->nativeShortcutOwned) {
    if (!nativeDefault_)
      return;
    ref = nativeDefault_->ref;
  }
  detach(bindDefault(context_.shortcutRecorder(), std::move(ref)), tryItLog(),
         QStringLiteral("binding the default shortcut failed"));
}

void ShortcutChoiceBlock::apply(const GuideInputs& inputs) {
  // setNativeDefault passes the stored inputs themselves, so this can be a self-assignment, and
  // GuideInputs has to tolerate that.
  inputs_ = inputs;
  const AppL10n& l10n = inputs.l10n;
  const OrvaneCoordinatorState& state = *inputs.state;
  // The row is computed by a controller made from these very inputs, so that it matches the state
  // used in the rest of the method.
  const ShortcutRowState row = ShortcutRecorderController(context_.coordinator(), inputs.state,
                                                          inputs.platform, inputs.labeler)
                                   .rowFor();
  heading_->setText(l10n.string(QStringLiteral("uiShortcuts")));
  cancel_->setLabel(l10n.string(QStringLiteral("uiCancel")));
  useDefault_->setLabel(flowString(l10n, QStringLiteral("shortcutUseDefaultAction")));
  custom_->setLabel(l10n.string(QStringLiteral("uiCustomShortcut")));
  cancel_->setVisible(row.capturing);
  // Offered when nothing is bound, no capture runs and a default is at hand. An unbound local
  // table shows it at once; an unbound native one shows it after setNativeDefault.
  useDefault_->setVisible(!row.capturing && !row.isBound() &&
                          (!state.nativeShortcutOwned || nativeDefault_.has_value()));
  custom_->setVisible(!row.capturing);

  const QStringList caps = row.capsFor(l10n);
  // The prompt has two uses: the instruction during a capture, in the accent colour, and the note
  // that shortcuts are off. Its condition is the exact opposite of the one for bound_, so one of
  // the two is visible at any time. With a bound shortcut and no capture, that is the caps.
  prompt_->setVisible(row.capturing || caps.isEmpty());
  prompt_->setColor(row.capturing ? &GuideStyle::accent : &GuideStyle::secondaryText);
  prompt_->setText(l10n.string(
      row.capturing ? QStringLiteral("uiPressYourShortcutNowEscToCancel")
                    : QStringLiteral("uiGlobalShortcutsAreOffUseTheMenuBarControlsTo")));
  bound_->setVisible(!row.capturing && !caps.isEmpty());
  if (caps_->labels() != caps)
    caps_->setLabels(caps);
  behaviour_->setText(l10n.string(QStringLiteral("voiceInputShortcutBehaviorHint")));

  // A capture failure and a native error are independent and may show together. Each text is
  // written just while its value exists; afterwards the label is hidden and its old text does not
  // matter.
  failure_->setVisible(row.captureFailure.has_value());
  if (row.captureFailure)
    failure_->setText(shortcutValidationMessage(*row.captureFailure, l10n, inputs.platform));
  nativeError_->setVisible(row.nativeError.has_value());
  if (row.nativeError)
    nativeError_->setText(nativeShortcutErrorMessage(
        *row.nativeError, renderKeyCapTokens(row.nativeErrorTokens, l10n), l10n));
  // The hint belongs to the local default, so it goes away once the native side owns the
  // shortcuts.
  provisional_->setVisible(!state.nativeShortcutOwned);
  provisional_->setText(l10n.string(QStringLiteral("shortcutDefaultProvisionalHint")));
}

// Lays the parts out from top to bottom without texts; refresh has to run before the step is shown
// with content. The context is kept by reference and must outlive the step.
TryItStep::TryItStep(const Theme& theme, AppContext& context, QWidget* parent)
    : GuideStepView(theme, parent), context_(context) {
  setObjectName(QStringLiteral("onboarding-step-tryIt"));
  auto* column = bareColumn(this, 12);
  title_ =
      new GuideLabel(theme, guideTitleSpec(kTitleSize), &GuideStyle::foreground, Qt::AlignHCenter);
  caption_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption),
                            &GuideStyle::secondaryText, Qt::AlignHCenter);
  caption_->setMaxTextWidth(kCaptionMaxWidth);
  cue_ = new KeyboardCue(theme, context.motion());
  auto* statusRow = new QHBoxLayout();
  statusRow->setSpacing(8);
  statusRow->addStretch(1);
  dot_ = new StatusDot(theme, StatusKind::neutral, 8, guideColor(theme, &GuideStyle::tertiaryText));
  status_ =
      new GuideLabel(theme, guideTextSpec(GuideTextRole::caption), &GuideStyle::secondaryText);
  status_->setObjectName(QStringLiteral("onboarding-try-status"));
  statusRow->addWidget(dot_, 0, Qt::AlignVCenter);
  statusRow->addWidget(status_, 0, Qt::AlignVCenter);
  statusRow->addStretch(1);
  meter_ = new MiniLevelMeter(theme);
  preview_ = new ResultPreview(theme, context.motion());
  // Starts without an action because refresh installs one each time, depending on whether a
  // capture is running.
  toggle_ = new GuideButton(theme, QString(), {}, GuideButtonKind::ghost);
  toggle_->setObjectName(QStringLiteral("onboarding-shortcut-disclosure"));
  block_ = new ShortcutChoiceBlock(theme, context);

  column->addWidget(title_);
  column->addWidget(caption_);
  column->addWidget(cue_, 0, Qt::AlignHCenter);
  column->addLayout(statusRow);
  column->addWidget(meter_, 0, Qt::AlignHCenter);
  column->addWidget(preview_, 0, Qt::AlignHCenter);
  column->addWidget(toggle_, 0, Qt::AlignHCenter);
  column->addWidget(block_);
  // ResultPreview caps its own width at the same value, so this fixes it: switching between
  // placeholder, progress and result does not change the width.
  preview_->setMinimumWidth(ResultPreview::kMaxWidth);
}

// Before the first refresh just the flag changes, and that refresh then picks it up.
void TryItStep::toggle() {
  expanded_ = !expanded_;
  if (inputs_)
    refresh(*inputs_);
}

// The keyboard cue has to be told as well, so that its animation holds while the step is not live,
// for instance when it fades out.
void TryItStep::setLive(bool live) {
  GuideStepView::setLive(live);
  cue_->setLive(live);
}

void TryItStep::refresh(const GuideInputs& inputs) {
  // toggle passes the stored inputs back in, so here too the assignment may be from itself.
  inputs_ = inputs;
  const AppL10n& l10n = inputs.l10n;
  const OrvaneCoordinatorState& state = *inputs.state;
  const QStringList caps = inputs.keyCaps(ShortcutIntent::voiceInput);
  const bool recording = isRecording(state);
  const bool raw = isRaw(state);
  title_->setText(l10n.string(QStringLiteral("uiTryItNow")));
  caption_->setText(tryItCaption(l10n, caps, raw));
  cue_->setKeyCaps(caps);
  dot_->setColor(guideColor(theme(), recording ? &GuideStyle::success : &GuideStyle::tertiaryText));
  status_->setText(tryItStatus(l10n, caps, recording));
  // The meter is on show during a recording alone, but its level is set regardless, so it follows
  // the state while hidden.
  meter_->setVisible(recording);
  meter_->setLevel(state.inputLevel);
  preview_->apply(state, raw, l10n);

  // A capture for some other intent does not count and leaves the toggle working.
  const bool capturing = state.capturingShortcutIntent == ShortcutIntent::voiceInput;
  // Without a shortcut the block below is open anyway, so there is nothing to toggle.
  toggle_->setVisible(!caps.isEmpty());
  toggle_->setLabel(l10n.string(QStringLiteral("uiCustomShortcut")));
  // While a capture for voice input runs the toggle has no action.
  toggle_->setAction(capturing ? std::function<void()>() : [this] { toggle(); });
  // With no caps the block shows whatever expanded_ says. Once a shortcut is bound, expanded_
  // decides: if the user never opened the block, it closes by itself.
  block_->setVisible(expanded_ || caps.isEmpty());
  // Applied even while hidden, so that the block has current content the moment it opens.
  block_->apply(inputs);
}

}  // namespace orvane
