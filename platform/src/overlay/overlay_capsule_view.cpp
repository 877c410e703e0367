/*
 * Paints the overlay capsule and arranges its child widgets for whatever state the view model
 * holds. A change of state, tokens, strings or opened sources runs rebuild, which starts the
 * outline transition, sets up buttons, draft label and answer card, lays the children out and
 * reports a changed canvas size. Painting reads the same model again: row gives the geometry,
 * measured the cached text lines, and paintContent picks the painter for the mode. Levels take a
 * shorter path through followLevels, which only blends and repaints. Child positions and painted
 * positions are computed separately from the same formulas, so the two must be changed together.
 */
#include "platform/src/overlay/overlay_capsule_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/src/overlay/overlay_answer_card.h"
#include "platform/src/overlay/overlay_font_weight.h"
#include "platform/src/overlay/waveform_geometry.h"

namespace orvane::platform {

namespace {

using Mode = OverlayMode;
using Kind = OverlayRecordingKind;

// Sizes that are the capsule's own rather than the application's tokens.
constexpr double kGlyphSize = 16;
// Used both for the button's fixed size and for placing it in layoutChildren.
constexpr double kControlSize = 20;
// Also the width paintMeetingRow keeps free beside its text, so the painted text ends before the
// button.
constexpr double kPauseSize = 24;
constexpr double kFinishGlyph = 15;
constexpr double kDismissGlyph = 13;
constexpr double kPauseGlyph = 10;
constexpr double kSmallSpinner = 16;
constexpr double kActivityMarkWidth = 52;
constexpr double kActivityMarkHeight = 18;
constexpr double kCompactBarWidth = 2;
constexpr double kCompactBarSpacing = 3.5;
// The compact waveform draws the bars from index 2 up to but not including 10, so at most 8: 8 * 2
// + 7 * 3.5 = 40.5 wide, which fits the activity mark's 52.
constexpr std::size_t kCompactFirstBar = 2;
constexpr std::size_t kCompactBarEnd = 10;
// Multiplied into the colour's own alpha; a paused waveform gets 0.85 * 0.4 = 0.34 of it.
constexpr double kBarOpacity = 0.85;
constexpr double kPausedWaveformOpacity = 0.4;
constexpr double kResumeTint = 0.16;
constexpr double kTranscriptSize = 12;
constexpr double kTranscriptLineSpacing = 2;
// Extra height below the last transcript line, counted when the text is scrolled to its end.
constexpr double kTranscriptBottomAnchor = 1;
constexpr double kDraftBodySize = 11;
constexpr int kDraftBodyLines = 2;
constexpr double kFootnoteSize = 10;
constexpr double kDraftStackSpacing = 3;
constexpr double kDraftTitleSpacing = 6;
// Content grows from this scale to 1 while a transition runs; the outline is interpolated on its
// own.
constexpr double kContentStartScale = 0.98;

// Tells the single-speaker layouts from the meeting ones; every recording kind other than
// singleSpeaker counts as a meeting here.
bool isSingle(const OverlayVisualState& s) {
  return s.recordingMode == Kind::singleSpeaker;
}

// True for the states in which paintVoiceRow draws a spinner in the visual slot. A single-speaker
// recording has it in processing and draft unless the live transcript takes the row's place; a
// meeting has it in processing only, since its draft is painted as a text stack. The spinner of
// the live transcript's header is not covered, so rebuild adds that case itself.
bool showsSpinnerSlot(const OverlayVisualState& s) {
  return (s.mode == Mode::processing || s.mode == Mode::draft) &&
         (isSingle(s) ? !s.showsLiveTranscript() : s.mode == Mode::processing);
}

// One line of text, elided at its end.
void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
              const QColor& color) {
  painter.setFont(font);
  painter.setPen(color);
  // The width can be negative: in a meeting draft whose title fills the row, the subtitle starts 6
  // past the right edge and is left with -6. It is then elided to width 0.
  const QString shown =
      QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, rect.width()));
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// Rounded up to whole pixels. Layout and painting both take heights from here, which keeps the
// draft label in line with the painted title and footnote.
double lineHeight(const QFont& font) {
  return std::ceil(QFontMetricsF(font).height());
}

// At most `lines` lines of `text` wrapped to `width`, the last one elided.
QString wrappedLines(const QString& text, const QFont& font, double width, int lines) {
  // The layout only finds the line breaks; nothing is drawn from it. The breaks come back as
  // newlines in the result, so the label that shows it needs no wrapping of its own.
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList kept;
  for (int i = 0; i < lines; ++i) {
    QTextLine line = layout.createLine();
    // The text ran out before the allowed number of lines; the lines kept so far are the whole
    // text.
    if (!line.isValid())
      break;
    line.setLineWidth(width);
    const bool last = i == lines - 1;
    // The last allowed line takes all the text from its start, not just what fits, so that eliding
    // can show that more follows. With two lines allowed and text for three, line one is kept as
    // broken and line two holds the rest, cut with an ellipsis.
    const QString piece =
        last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
    // The remainder can still contain line breaks, which simplified turns into single spaces so
    // that it stays one line.
    kept.append(last ? QFontMetricsF(font).elidedText(piece.simplified(), Qt::ElideRight, width)
                     : piece.trimmed());
  }
  layout.endLayout();
  return kept.join(u'\n');
}

}  // namespace

// The geometry that layoutChildren and the painters share: the resting capsule within the widget,
// the status glyph's square for the modes that have one, and the area left for the content. It is
// computed anew by row on each use, so it holds no state to keep up to date.
struct OverlayCapsuleView::Row {
  QRectF capsule;
  std::optional<QRectF> glyph;
  QRectF content;
};

// The model is a QObject held by reference and must outlive the view. The order matters here: the
// children and connections exist before the closing rebuild, which uses all of them.
OverlayCapsuleView::OverlayCapsuleView(OverlayViewModel& model, Options options, QWidget* parent)
    : QWidget(parent), model_(model), options_(options) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Children are parented to this widget, which deletes them.
  trailing_ = new OverlayIconButton(QSize(kControlSize, kControlSize), this);
  pause_ = new OverlayIconButton(QSize(kPauseSize, kPauseSize), this);
  draftBody_ = new QLabel(this);
  draftBody_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  draftBody_->setFocusPolicy(Qt::NoFocus);
  // The card asks this view for the phase, so its spinner turns in step with the capsule's and
  // stands still when animation is off.
  card_ = new OverlayAnswerCard(
      model_, [this] { return spinnerPhase(); }, this);
  // Hidden explicitly, as children would otherwise appear together with the view. From here on
  // rebuild decides which ones the state shows.
  for (QWidget* child : std::initializer_list<QWidget*>{trailing_, pause_, draftBody_, card_})
    child->hide();
  // The expanded card spans the content beside the glyph, under the trailing control's corner:
  // the control lies over it, or the card would take its clicks.
  trailing_->raise();

  connect(trailing_, &QAbstractButton::clicked, this, [this] {
    // The callbacks are read when pressed: the adapter installs them after construction.
    if (model_.state().controls.finish) {
      if (model_.onFinishRecording)
        model_.onFinishRecording();
    } else if (model_.onDismiss) {
      model_.onDismiss();
    }
  });
  connect(pause_, &QAbstractButton::clicked, this, [this] {
    if (model_.onTogglePause)
      model_.onTogglePause();
  });
  // Each of these can change sizes, texts or colours, so all lead to a full rebuild. Levels arrive
  // separately below because they change neither layout nor children.
  for (auto signal :
       {&OverlayViewModel::stateChanged, &OverlayViewModel::tokensChanged,
        &OverlayViewModel::stringsChanged, &OverlayViewModel::expandedSourceAnswerIdChanged})
    connect(&model_, signal, this, &OverlayCapsuleView::rebuild);
  connect(&model_, &OverlayViewModel::levelsChanged, this, &OverlayCapsuleView::followLevels);

  // The animations run from 0 to 1 and yield only a progress; the values being blended are kept
  // beside them, so their ends can change without touching the animation.
  transition_.setStartValue(0.0);
  transition_.setEndValue(1.0);
  controlEntry_.setStartValue(0.0);
  controlEntry_.setEndValue(1.0);
  levelFollow_.setStartValue(0.0);
  levelFollow_.setEndValue(1.0);
  // The content fades in on each step, but the outline signal is sent only when the outline itself
  // moves, as listeners would otherwise do work for an unchanged shape.
  connect(&transition_, &QVariantAnimation::valueChanged, this, [this] {
    update();
    if (outlineFrom_ != resting_)
      emit outlineChanged();
  });
  // By now the animation no longer counts as running, so shownOutline returns the resting outline
  // exactly and listeners get the final shape.
  connect(&transition_, &QAbstractAnimation::finished, this, [this] {
    update();
    emit outlineChanged();
  });
  connect(&controlEntry_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { trailing_->setPresence(value.toDouble()); });
  connect(&levelFollow_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  spinnerTick_.setInterval(kSpinnerFrameMs);
  // The card is a widget of its own and is asked to repaint separately, since its spinner is drawn
  // there.
  connect(&spinnerTick_, &QTimer::timeout, this, [this] {
    update();
    card_->update();
  });
  spinnerClock_.start();
  // levelsChanged reports only later changes, so the levels already in the model are taken over
  // here.
  levelsTo_ = model_.levels();
  rebuild();
}

OverlayCapsuleView::~OverlayCapsuleView() = default;

// Runs the repaint timer only while a spinner is shown, animation is on and the view is visible.
// To be called after a change to any of these; rebuild and the show and hide events do so.
void OverlayCapsuleView::followSpinner() {
  const bool ticks = spinning_ && options_.animated && isVisible();
  // Starting a running timer would begin its interval again, so frequent rebuilds could keep
  // putting off the next frame.
  if (ticks && !spinnerTick_.isActive())
    spinnerTick_.start();
  else if (!ticks)
    spinnerTick_.stop();
}

void OverlayCapsuleView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  followSpinner();
}

void OverlayCapsuleView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  followSpinner();
}

bool OverlayCapsuleView::expanded() const {
  return model_.state().showsExpandedContent();
}

// Returns the canvas size and broken text lines for the current state, recomputed only when the
// state, the metrics or the opened sources differ from those stored. Palette and motion are not
// compared because neither enters the measurement. The reference points into the cache, whose
// content is overwritten by the next recomputation, so don't keep it across a model change.
const OverlayCapsuleView::Measured& OverlayCapsuleView::measured() const {
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleMetrics& m = model_.tokens().metrics;
  const std::optional<QString>& open = model_.expandedSourceAnswerId();
  // Sources count as opened only when the stored id matches the answer on show, so an id left from
  // an earlier answer does not expand the new one.
  const bool sourcesExpanded = s.answer && open && *open == s.answer->id;
  // Painted many times a second while a spinner turns or the levels move: the texts are
  // measured and broken into lines once per state.
  if (!measured_ || measured_->state != s || measured_->metrics != m ||
      measured_->sourcesExpanded != sourcesExpanded) {
    measured_ = Measured{s, m, sourcesExpanded, layout_.contentSize(s, m, sourcesExpanded),
                         OverlayCapsuleLayout::hasTextBlock(s) ? layout_.textLines(s, m)
                                                               : OverlayCapsuleLayout::TextLines{}};
  }
  return *measured_;
}

QSizeF OverlayCapsuleView::canvasSize() const {
  return measured().canvas;
}

// The canvas plus the chrome that the layout adds around it for the given metrics.
QSizeF OverlayCapsuleView::panelSize() const {
  return OverlayCapsuleLayout::panelSize(canvasSize(), model_.tokens().metrics);
}

// Centred in the widget, which may be larger than the canvas: a 200 wide canvas in a 240 wide
// widget starts at x = 20. The position depends on the widget's size, hence the new layout on
// every resize.
QRectF OverlayCapsuleView::capsuleRect() const {
  const QSizeF canvas = canvasSize();
  return {(width() - canvas.width()) / 2, (height() - canvas.height()) / 2, canvas.width(),
          canvas.height()};
}

OverlayCapsuleView::Outline OverlayCapsuleView::restingOutline() const {
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleTokens& t = model_.tokens();
  const bool hero =
      s.showsLiveTranscript() || s.mode == Mode::answer || (s.mode == Mode::draft && !isSingle(s));
  const QSizeF canvas = canvasSize();
  // The radius is capped at half of either side, so a large pill token gives round ends: on a 200
  // by 36 canvas a radius of 999 becomes 18.
  return {canvas, std::min({hero ? t.corner.hero : t.corner.pill, canvas.width() / 2,
                            canvas.height() / 2})};
}

// The outline to draw right now, between outlineFrom_ and resting_. With widths 200 and 300 and a
// progress of 0.25 it is 225 wide; height and radius are mixed the same way.
OverlayCapsuleView::Outline OverlayCapsuleView::shownOutline() const {
  // An overshooting curve neither grows past the new outline nor shrinks below the old one.
  const double p = std::clamp(transitionProgress(), 0.0, 1.0);
  if (p >= 1)
    return resting_;
  const auto mix = [p](double from, double to) { return from + (to - from) * p; };
  return {QSizeF(mix(outlineFrom_.size.width(), resting_.size.width()),
                 mix(outlineFrom_.size.height(), resting_.size.height())),
          mix(outlineFrom_.radius, resting_.radius)};
}

bool OverlayCapsuleView::isTransitioning() const {
  return transition_.state() == QAbstractAnimation::Running;
}

// Brings the whole view in line with the model and can be called at any time, as it derives
// everything from the current state. Child visibility is settled before layoutChildren, which
// places only visible children, and the size callback comes last, when the view is consistent.
void OverlayCapsuleView::rebuild() {
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleTokens& t = model_.tokens();
  const bool isExpanded = expanded();
  // Only a new identity or a change of expansion starts a transition. Other updates, such as new
  // text under the same identities, take effect at once, and a transition already running goes on
  // towards the new resting outline.
  const bool changed = s.contentIdentity() != contentIdentity_ ||
                       s.transitionIdentity() != transitionIdentity_ || isExpanded != wasExpanded_;
  // Read before the new state's outline replaces the resting one.
  const Outline drawn = shownOutline();
  resting_ = restingOutline();
  // An empty stored identity means there is no earlier content to move from, as in the
  // constructor's first call, so the capsule then appears in place.
  if (changed && options_.animated && !contentIdentity_.isEmpty()) {
    // If a transition is interrupted, this is its halfway outline, so the next one continues from
    // what is on screen instead of jumping. It is set before the start because the valueChanged
    // handler compares it with resting_.
    outlineFrom_ = drawn;
    transition_.stop();
    transition_.setDuration(t.motion.overlayTransition.durationMs());
    transition_.setEasingCurve(t.motion.overlayTransition.easingCurve());
    transition_.start();
  }
  contentIdentity_ = s.contentIdentity();
  transitionIdentity_ = s.transitionIdentity();
  wasExpanded_ = isExpanded;

  // At most one trailing control: finish before dismiss.
  const bool hasTrailing = s.controls.finish || s.controls.dismiss;
  if (s.controls.finish) {
    trailing_->setLook(
        {OverlaySymbol::stopCircleFill, kFinishGlyph, true, t.palette.recordingDot, std::nullopt});
    trailing_->setToolTip(model_.text(QStringLiteral("uiFinishRecording")));
  } else if (s.controls.dismiss) {
    trailing_->setLook({OverlaySymbol::xmarkCircleFill, kDismissGlyph, true,
                        overlayHierarchicalColor(t.palette.text, 2), std::nullopt});
    // Dismissing can also finish the recording; the tooltip then names that effect, though symbol
    // and callback stay those of dismiss.
    trailing_->setToolTip(model_.text(s.dismissFinishesRecording
                                          ? QStringLiteral("uiFinishRecording")
                                          : QStringLiteral("uiCancelAndDismiss")));
  }
  trailing_->setVisible(hasTrailing);
  // The control fades in only when there was none before; a switch between finish and dismiss
  // keeps its presence. Without animation nothing else would set the presence, so it is set to
  // full directly.
  if (hasTrailing && !hadTrailingControl_ && options_.animated) {
    controlEntry_.stop();
    controlEntry_.setDuration(t.motion.overlayTransition.durationMs());
    controlEntry_.setEasingCurve(t.motion.overlayTransition.easingCurve());
    controlEntry_.start();
  } else if (!options_.animated) {
    trailing_->setPresence(1);
  }
  hadTrailingControl_ = hasTrailing;

  const bool meetingRow = s.mode == Mode::listening && !isSingle(s);
  const bool pausedRow = s.mode == Mode::paused;
  // The pause button belongs to the meeting row, listening or paused, and needs the state's
  // consent as well. A single-speaker recording that is listening never shows it.
  pause_->setVisible((meetingRow || pausedRow) && s.controls.pause);
  if (pausedRow) {
    QColor tint = t.palette.accent;
    tint.setAlphaF(kResumeTint);
    pause_->setLook({OverlaySymbol::playFill, kPauseGlyph, true, t.palette.accent, tint});
    pause_->setToolTip(model_.text(QStringLiteral("uiResumeMeeting")));
  } else {
    pause_->setLook({OverlaySymbol::pauseFill, kPauseGlyph, true, t.palette.text,
                     overlayHierarchicalColor(t.palette.text, 3)});
    pause_->setToolTip(model_.text(QStringLiteral("uiPauseMeeting")));
  }

  // A meeting draft's body is a label rather than painted text so that it can be selected; title
  // and footnote around it are painted by paintMeetingDraft.
  const bool meetingDraft = s.mode == Mode::draft && !isSingle(s);
  draftBody_->setVisible(meetingDraft);
  if (meetingDraft) {
    draftBody_->setFont(overlayFont(kDraftBodySize, 400));
    QPalette colours = draftBody_->palette();
    colours.setColor(QPalette::WindowText, t.palette.text2);
    draftBody_->setPalette(colours);
  }

  const bool showsCard = s.mode == Mode::answer && s.answer.has_value();
  card_->setVisible(showsCard);
  if (showsCard)
    card_->showAnswer(*s.answer);

  // Covers the three places that can show a spinner: the voice row's slot, the live transcript's
  // header and a running answer's card. A new spinner must be added here or it will not turn.
  spinning_ = showsSpinnerSlot(s) || (s.showsLiveTranscript() && s.mode == Mode::processing) ||
              (showsCard && s.answer->running());
  followSpinner();

  // What the capsule says, for a screen reader: its title, and its second line (the live
  // transcript where that is shown in its place).
  setAccessibleName(showsCard ? s.answer->title : s.title);
  setAccessibleDescription(s.subtitle.isEmpty() && s.showsLiveTranscript() ? s.previewText
                                                                           : s.subtitle);

  layoutChildren();
  update();

  const QSizeF canvas = canvasSize();
  // Reported on the first build and then only when the size changes. The new size is stored before
  // the call, so a rebuild triggered from inside the callback does not report it again.
  if (!reportedCanvas_ || *reportedCanvas_ != canvas) {
    reportedCanvas_ = canvas;
    if (model_.onCanvasSizeChange)
      model_.onCanvasSizeChange(canvas);
  }
}

// Starts the blend from the levels on screen to the model's new ones. shownLevels has to be read
// first, while levelsTo_ still holds the old target; that way updates arriving faster than the
// animation stay smooth.
void OverlayCapsuleView::followLevels() {
  levelsFrom_ = shownLevels();
  levelsTo_ = model_.levels();
  // Bars cannot be paired when the number of levels changes, so the new levels are shown without a
  // blend.
  if (levelsFrom_.size() != levelsTo_.size())
    levelsFrom_ = levelsTo_;
  if (options_.animated) {
    const OverlayAnimation& follow = model_.tokens().motion.levelFollow;
    levelFollow_.stop();
    levelFollow_.setDuration(follow.durationMs());
    levelFollow_.setEasingCurve(follow.easingCurve());
    levelFollow_.start();
  }
  update();
}

std::vector<float> OverlayCapsuleView::shownLevels() const {
  if (levelFollow_.state() != QAbstractAnimation::Running || levelsFrom_.size() != levelsTo_.size())
    return levelsTo_;
  const auto p = static_cast<float>(levelFollow_.currentValue().toDouble());
  std::vector<float> shown(levelsTo_.size());
  for (std::size_t i = 0; i < shown.size(); ++i)
    shown[i] = levelsFrom_[i] + (levelsTo_[i] - levelsFrom_[i]) * p;
  return shown;
}

// A transition that is not running counts as complete, which makes 1 the value for a view without
// animation. The raw curve value is returned; shownOutline clamps it.
double OverlayCapsuleView::transitionProgress() const {
  return transition_.state() == QAbstractAnimation::Running ? transition_.currentValue().toDouble()
                                                            : 1.0;
}

// The part of the current turn, from 0 up to but not including 1: after 2.25 turns it is 0.25. It
// comes from a clock rather than from counted ticks, so late or dropped frames do not slow the
// spinner.
double OverlayCapsuleView::spinnerPhase() const {
  if (!options_.animated)
    return 0;
  return std::fmod(static_cast<double>(spinnerClock_.elapsed()) / kSpinnerTurnMs, 1.0);
}

// Splits the resting capsule into glyph and content. Everything is relative to the capsule and not
// to the widget or the moving outline, so content keeps its place while the outline changes.
OverlayCapsuleView::Row OverlayCapsuleView::row() const {
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleMetrics& m = model_.tokens().metrics;
  Row row;
  row.capsule = capsuleRect();
  const bool isExpanded = expanded();
  // The trailing control's room is taken from the content's right side, except in hidden mode and
  // in the expanded card, which runs on beneath the control.
  const double trailingPad =
      s.mode == Mode::hidden || isExpanded ? 0 : m.layout.trailingControlReserve;
  const QRectF inner =
      row.capsule.adjusted(m.spacing.l, m.spacing.m, -(m.spacing.l + trailingPad), -m.spacing.m);
  const bool hasGlyph = s.mode == Mode::hidden || s.mode == Mode::inserted ||
                        s.mode == Mode::failed || s.mode == Mode::answer;
  row.content = inner;
  if (hasGlyph) {
    const double glyphSide = OverlayCapsuleLayout::kStatusGlyphWidth;
    // Beside an expanded card the glyph stays at the top instead of the middle of the tall
    // capsule.
    const double top = isExpanded ? inner.top() : inner.center().y() - glyphSide / 2;
    row.glyph = QRectF(inner.left(), top, glyphSide, glyphSide);
    row.content.setLeft(inner.left() + glyphSide + m.spacing.m);
  }
  return row;
}

// The measured text width, limited to the room there is and never negative. Text narrower than the
// room keeps its own width, which lets the pause button follow directly after it.
double OverlayCapsuleView::textBlockWidth(double available) const {
  return std::max(0.0, std::min(measured().lines.width, available));
}

// Places the children for the current geometry and must run after rebuild has set their
// visibility. Positions are rounded because widgets sit on whole pixels.
void OverlayCapsuleView::layoutChildren() {
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleMetrics& m = model_.tokens().metrics;
  const Row r = row();
  const bool isExpanded = expanded();
  const double controlTop =
      isExpanded ? r.capsule.top() + m.spacing.m : r.capsule.center().y() - kControlSize / 2;
  trailing_->move(static_cast<int>(std::lround(r.capsule.right() - m.spacing.l - kControlSize)),
                  static_cast<int>(std::lround(controlTop)));

  // isVisibleTo asks whether the child would show along with this view, so the layout is also
  // right while the view itself is still hidden, as during construction.
  if (pause_->isVisibleTo(this)) {
    const double a = m.layout.activeContentSpacing;
    const double textX = r.content.left() + m.layout.visualSlotWidth + a;
    // The same width that paintMeetingRow gives its text: the rest of the row less one gap and the
    // button. The button then sits one gap after the text.
    const double textW = textBlockWidth(r.content.right() - textX - a - kPauseSize);
    pause_->move(static_cast<int>(std::lround(textX + textW + a)),
                 static_cast<int>(std::lround(r.content.center().y() - kPauseSize / 2)));
  }
  if (draftBody_->isVisibleTo(this)) {
    const QFont body = overlayFont(kDraftBodySize, 400);
    // Lines are broken again on each layout, as they depend on the content's width.
    draftBody_->setText(
        wrappedLines(s.draftBody.value_or(QString()), body, r.content.width(), kDraftBodyLines));
    // Lines in a fallback font (Chinese) are taller than the body font's own.
    draftBodyHeight_ = std::max(kDraftBodyLines * std::ceil(QFontMetricsF(body).lineSpacing()),
                                static_cast<double>(draftBody_->sizeHint().height()));
    const double titleH = lineHeight(model_.tokens().overlayTitleFont());
    const double stackH = titleH + kDraftStackSpacing + draftBodyHeight_ + kDraftStackSpacing +
                          lineHeight(overlayFont(kFootnoteSize, 400));
    // Title, body and footnote are centred as one stack, and the label starts below the title.
    // paintMeetingDraft repeats this sum and reads draftBodyHeight_ from here, so a change in one
    // needs the same in the other.
    const double top = r.content.center().y() - stackH / 2 + titleH + kDraftStackSpacing;
    draftBody_->setGeometry(
        QRectF(r.content.left(), top, r.content.width(), draftBodyHeight_).toAlignedRect());
  }
  if (card_->isVisibleTo(this))
    card_->setGeometry(r.content.toAlignedRect());
}

void OverlayCapsuleView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChildren();
}

void OverlayCapsuleView::paintEvent(QPaintEvent*) {
  const OverlayCapsuleTokens& t = model_.tokens();
  const Row r = row();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  // The content is laid out for the resting outline; the drawn one clips it while it moves.
  const Outline outline = shownOutline();
  const QPointF centre = r.capsule.center();
  const QRectF drawn(centre.x() - outline.size.width() / 2, centre.y() - outline.size.height() / 2,
                     outline.size.width(), outline.size.height());
  const double radius = outline.radius;
  QPainterPath shape;
  shape.addRoundedRect(drawn, radius, radius);
  painter.fillPath(shape, t.palette.capBackground);
  const double border = t.metrics.layout.borderWidth;
  if (border > 0) {
    // The stroke lies half on either side of its path. Moving the path inwards by half the width
    // keeps the whole border inside the outline: a border of 2 is drawn on a path inset by 1, with
    // the radius smaller by 1.
    const double half = border / 2;
    QPainterPath edge;
    edge.addRoundedRect(drawn.adjusted(half, half, -half, -half), std::max(0.0, radius - half),
                        std::max(0.0, radius - half));
    painter.strokePath(edge, QPen(t.palette.panelBorder, border));
  }
  // Set before the scaling below, so the clip follows the drawn outline itself. It limits only
  // what this painter draws; the child widgets paint on their own.
  painter.setClipPath(shape);

  const double p = transitionProgress();
  // Background and border are already drawn, so only the content fades in.
  painter.setOpacity(p);
  if (p < 1) {
    const double scale = kContentStartScale + (1 - kContentStartScale) * p;
    // Moves the origin to the capsule's centre and back, so the content scales about its middle.
    // Halfway through, the scale is 0.98 + 0.02 * 0.5 = 0.99.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
  }
  paintStatusGlyph(painter, r);
  paintContent(painter, r);
}

void OverlayCapsuleView::paintStatusGlyph(QPainter& painter, const Row& r) const {
  if (!r.glyph)
    return;
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleTokens::Palette& colours = model_.tokens().palette;
  OverlaySymbol symbol = OverlaySymbol::waveform;
  QColor color = overlayHierarchicalColor(colours.text, 1);
  switch (s.mode) {
    case Mode::inserted:
      symbol = s.captureNeedsAttention ? OverlaySymbol::bellBadgeFill
                                       : OverlaySymbol::checkmarkCircleFill;
      color = s.captureNeedsAttention ? colours.warning : colours.success;
      break;
    case Mode::failed:
      symbol = OverlaySymbol::exclamationmarkTriangleFill;
      color = colours.warning;
      break;
    case Mode::answer:
      symbol = s.answer && s.answer->isWeb() ? OverlaySymbol::globe : OverlaySymbol::sparkles;
      color = colours.accent;
      break;
    // Of the modes that row gives a glyph, only hidden arrives here and keeps the waveform symbol
    // chosen above.
    default:
      break;
  }
  paintOverlaySymbol(painter, symbol, *r.glyph, kGlyphSize, color, true);
}

void OverlayCapsuleView::paintContent(QPainter& painter, const Row& r) const {
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleTokens& t = model_.tokens();
  switch (s.mode) {
    case Mode::hidden: {
      const double h = lineHeight(t.overlayTitleFont());
      drawLine(painter,
               QRectF(r.content.left(), r.content.center().y() - h / 2, r.content.width(), h),
               s.title, t.overlayTitleFont(), t.palette.text);
      return;
    }
    case Mode::listening:
    case Mode::processing:
    case Mode::draft:
      // A single speaker gets the live transcript or the voice row in all three modes. A meeting
      // has a layout for each: the waveform row, the voice row with its spinner, and the draft
      // stack.
      if (isSingle(s)) {
        if (s.showsLiveTranscript())
          paintLiveTranscript(painter, r.content);
        else
          paintVoiceRow(painter, r.content);
      } else if (s.mode == Mode::listening) {
        paintMeetingRow(painter, r.content, false);
      } else if (s.mode == Mode::processing) {
        paintVoiceRow(painter, r.content);
      } else {
        paintMeetingDraft(painter, r.content);
      }
      return;
    case Mode::paused:
      paintMeetingRow(painter, r.content, true);
      return;
    case Mode::inserted:
    case Mode::failed:
      paintStack(painter, r.content);
      return;
    // The answer is shown by card_, a child widget, so only the glyph is painted here.
    case Mode::answer:
      return;
  }
}

// One visual slot followed by the text: the waveform while listening, a spinner while processing
// or in a draft. No room is reserved for a pause button, which rebuild does not show in these
// states.
void OverlayCapsuleView::paintVoiceRow(QPainter& painter, const QRectF& area) const {
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleMetrics& m = model_.tokens().metrics;
  const double slotWidth = OverlayCapsuleLayout::visualSlotWidth(s, m);
  const QRectF slot(area.left(), area.center().y() - m.sizing.waveformHeight / 2, slotWidth,
                    m.sizing.waveformHeight);
  if (s.mode == Mode::listening)
    paintWaveform(painter, slot, 1);
  else if (s.mode == Mode::processing || s.mode == Mode::draft)
    paintOverlaySpinner(painter, slot, kSmallSpinner,
                        overlayHierarchicalColor(model_.tokens().palette.text, 1), spinnerPhase());
  const double textX = slot.right() + m.layout.activeContentSpacing;
  paintTextBlock(painter,
                 QRectF(textX, area.top(), textBlockWidth(area.right() - textX), area.height()));
}

void OverlayCapsuleView::paintMeetingRow(QPainter& painter, const QRectF& area, bool paused) const {
  const OverlayCapsuleMetrics& m = model_.tokens().metrics;
  const QRectF slot(area.left(), area.center().y() - m.sizing.waveformHeight / 2,
                    m.layout.visualSlotWidth, m.sizing.waveformHeight);
  paintWaveform(painter, slot, paused ? kPausedWaveformOpacity : 1);
  const double a = m.layout.activeContentSpacing;
  const double textX = slot.right() + a;
  // The gap and button width are held back only when the state offers pause, matching the place
  // layoutChildren gives the button.
  const double reserve = model_.state().controls.pause ? a + kPauseSize : 0;
  paintTextBlock(painter, QRectF(textX, area.top(), textBlockWidth(area.right() - textX - reserve),
                                 area.height()));
}

void OverlayCapsuleView::paintTextBlock(QPainter& painter, const QRectF& area) const {
  paintTextLines(painter, area.left(), area.center().y() - measured().lines.height / 2);
}

void OverlayCapsuleView::paintStack(QPainter& painter, const QRectF& area) const {
  // A block taller than the capsule's content starts at its top.
  paintTextLines(painter, area.left(),
                 std::max(area.top(), area.center().y() - measured().lines.height / 2));
}

// The lines were broken to fit the text block's room, the last one of a text that goes on
// already ending in its ellipsis: each is drawn as it is.
void OverlayCapsuleView::paintTextLines(QPainter& painter, double left, double top) const {
  const OverlayCapsuleLayout::TextLines& lines = measured().lines;
  const OverlayCapsuleTokens& t = model_.tokens();
  const auto draw = [&](const QStringList& texts, double pitch, const QFont& font,
                        const QColor& color, double y) {
    painter.setFont(font);
    painter.setPen(color);
    for (const QString& text : texts) {
      painter.drawText(QRectF(left, y, lines.width + 1, pitch),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                       text);
      y += pitch;
    }
    return y;
  };
  double y = draw(lines.title, lines.titleLineHeight, t.overlayTitleFont(), t.palette.text, top);
  // An empty title still takes up one line, so the subtitle keeps its usual place below.
  if (lines.title.isEmpty())
    y += lines.titleLineHeight;
  if (!lines.subtitle.isEmpty())
    draw(lines.subtitle, lines.subtitleLineHeight, t.overlaySubtitleFont(), t.palette.text2,
         y + lines.spacing);
}

void OverlayCapsuleView::paintMeetingDraft(QPainter& painter, const QRectF& area) const {
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleTokens& t = model_.tokens();
  const QFont title = t.overlayTitleFont();
  const QFont subtitle = t.overlaySubtitleFont();
  const QFont footnote = overlayFont(kFootnoteSize, 400);
  const double titleH = lineHeight(title);
  const double bodyH = draftBodyHeight_;
  const double footH = lineHeight(footnote);
  const double top =
      area.center().y() - (titleH + kDraftStackSpacing + bodyH + kDraftStackSpacing + footH) / 2;
  // The title takes its natural width, at most the whole row, and the subtitle gets what is left.
  // The extra pixel keeps rounding from eliding a title that fits.
  const double titleW = std::min(area.width(), QFontMetricsF(title).horizontalAdvance(s.title) + 1);
  drawLine(painter, QRectF(area.left(), top, titleW, titleH), s.title, title, t.palette.text);
  const double subtitleX = area.left() + titleW + kDraftTitleSpacing;
  drawLine(painter, QRectF(subtitleX, top, area.right() - subtitleX, titleH), s.subtitle, subtitle,
           t.palette.text2);
  // Below the title and the body label, hence two spacings; the body itself is not painted here.
  drawLine(painter,
           QRectF(area.left(), top + titleH + bodyH + 2 * kDraftStackSpacing, area.width(), footH),
           s.footnote.value_or(QString()), footnote, t.palette.text3);
}

void OverlayCapsuleView::paintLiveTranscript(QPainter& painter, const QRectF& area) const {
  const OverlayVisualState& s = model_.state();
  const OverlayCapsuleTokens& t = model_.tokens();
  const OverlayCapsuleMetrics& m = t.metrics;
  const double width = m.sizing.draftCapsuleWidth - 2 * m.spacing.l;
  const QFont titleFont = t.overlayTitleFont();
  // The header is as tall as the larger of mark and title line, and both are centred in it.
  const double headerH = std::max(kActivityMarkHeight, lineHeight(titleFont));
  const QRectF mark(area.left(), area.top() + (headerH - kActivityMarkHeight) / 2,
                    kActivityMarkWidth, kActivityMarkHeight);
  if (s.mode == Mode::processing)
    paintOverlaySpinner(painter, mark, kSmallSpinner, overlayHierarchicalColor(t.palette.text, 1),
                        spinnerPhase());
  else
    paintCompactWaveform(painter, mark);

  // The header keeps clear of the trailing control at its end.
  double x = mark.right() + m.spacing.s;
  const double end = area.left() + width - m.layout.trailingControlReserve;
  const bool withSubtitle = s.mode == Mode::processing && !s.subtitle.isEmpty();
  const double subtitleW =
      withSubtitle ? QFontMetricsF(t.overlaySubtitleFont()).horizontalAdvance(s.subtitle) + 1 : 0;
  // The title gives way to the subtitle, but to at most 0.4 of the width: at a width of 300, a
  // subtitle of 200 reserves 120 and one of 80 reserves 80. The subtitle then gets everything the
  // title leaves free.
  const double titleW = std::max(
      0.0, std::min(QFontMetricsF(titleFont).horizontalAdvance(s.title) + 1,
                    end - x - (withSubtitle ? m.spacing.s + std::min(subtitleW, 0.4 * width) : 0)));
  drawLine(painter, QRectF(x, area.top(), titleW, headerH), s.title, titleFont, t.palette.text);
  if (withSubtitle) {
    x += titleW + m.spacing.s;
    drawLine(painter, QRectF(x, area.top(), std::max(0.0, end - x), headerH), s.subtitle,
             t.overlaySubtitleFont(), t.palette.text2);
  }

  // The newest words stay at the bottom edge: the text is laid out once per change and drawn
  // scrolled to its end.
  const QRectF text(area.left(), area.top() + headerH + m.spacing.s, width,
                    m.layout.liveTranscriptTextHeight);
  // Text and width are the whole key, as the font is fixed and the colour is set on each draw. A
  // transcript setting that becomes variable has to be added here, or the old layout stays.
  if (transcriptText_ != s.previewText || transcriptWidth_ != width) {
    transcriptText_ = s.previewText;
    transcriptWidth_ = width;
    transcript_.clearLayout();
    transcript_.setText(s.previewText);
    transcript_.setFont(overlayFont(kTranscriptSize, 400));
    QTextOption option;
    // A word longer than the line is broken inside, so nothing runs past the right edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    transcript_.setTextOption(option);
    transcript_.beginLayout();
    double y = 0;
    for (QTextLine line = transcript_.createLine(); line.isValid();
         line = transcript_.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height() + kTranscriptLineSpacing;
    }
    transcript_.endLayout();
    // The spacing after the last line is not part of the height. Three lines of 15 give y = 51, so
    // 51 - 2 + 1 = 50.
    transcriptHeight_ = std::max(0.0, y - kTranscriptLineSpacing) + kTranscriptBottomAnchor;
  }
  // Text that fits is not moved and starts at the top. A height of 50 in a room of 30 is drawn 20
  // higher, which brings the last lines into view.
  const double scrolled = std::max(0.0, transcriptHeight_ - text.height());
  painter.save();
  // Intersecting keeps the capsule's own clip in force, and the scrolled-off lines do not show
  // over the header.
  painter.setClipRect(text, Qt::IntersectClip);
  painter.setPen(t.palette.text2);
  transcript_.draw(&painter, QPointF(text.left(), text.top() - scrolled));
  painter.restore();
}

void OverlayCapsuleView::paintWaveform(QPainter& painter, const QRectF& slot,
                                       double opacity) const {
  const OverlayCapsuleMetrics::Sizing& sizing = model_.tokens().metrics.sizing;
  const std::vector<float> levels = shownLevels();
  const std::size_t count = waveform_geometry::barCount(sizing, levels);
  // Besides having nothing to draw, count - 1 below would wrap around for an unsigned zero.
  if (count == 0)
    return;
  const double total = static_cast<double>(count) * sizing.waveformBarWidth +
                       static_cast<double>(count - 1) * sizing.waveformBarSpacing;
  // The bars are centred as a group: 12 bars of 3 with gaps of 2 take 36 + 22 = 58, so the first
  // starts 29 left of the slot's centre.
  double x = slot.center().x() - total / 2;
  QColor color = model_.tokens().palette.recordingDot;
  color.setAlphaF(static_cast<float>(color.alphaF() * kBarOpacity * opacity));
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  const double radius = sizing.waveformBarWidth / 2;
  for (std::size_t i = 0; i < count; ++i) {
    const double h = waveform_geometry::barHeight(sizing, levels, i);
    painter.drawRoundedRect(QRectF(x, slot.center().y() - h / 2, sizing.waveformBarWidth, h),
                            radius, radius);
    x += sizing.waveformBarWidth + sizing.waveformBarSpacing;
  }
}

// A small fixed-size version for the live transcript's header. It uses the same blended levels as
// paintWaveform but only a middle range of bars, with its own width and spacing instead of the
// tokens'.
void OverlayCapsuleView::paintCompactWaveform(QPainter& painter, const QRectF& slot) const {
  const std::vector<float> levels = shownLevels();
  const std::size_t end =
      std::min(waveform_geometry::barCount(model_.tokens().metrics.sizing, levels), kCompactBarEnd);
  // With two bars or fewer the range is empty; returning here also keeps the unsigned subtraction
  // below from wrapping. Six bars leave indexes 2 to 5, which take 4 * 2 + 3 * 3.5 = 18.5.
  if (end <= kCompactFirstBar)
    return;
  const auto count = static_cast<double>(end - kCompactFirstBar);
  const double total = count * kCompactBarWidth + (count - 1) * kCompactBarSpacing;
  double x = slot.center().x() - total / 2;
  QColor color = model_.tokens().palette.recordingDot;
  color.setAlphaF(static_cast<float>(color.alphaF() * kBarOpacity));
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  for (std::size_t i = kCompactFirstBar; i < end; ++i) {
    const double h = waveform_geometry::compactBarHeight(levels, i);
    painter.drawRoundedRect(QRectF(x, slot.center().y() - h / 2, kCompactBarWidth, h),
                            kCompactBarWidth / 2, kCompactBarWidth / 2);
    x += kCompactBarWidth + kCompactBarSpacing;
  }
}

}  // namespace orvane::platform
