/*
 * Builds the answer card's widgets once, then refills them from each answer passed to
 * showAnswer(). That call stores the answer's id and running state, which the button handlers and
 * paintEvent() use later, so it has to come before any action is reported. Clicks leave through
 * report() to the view model's callback, except the sources toggle, which changes the model's
 * expanded id instead. Only the source rows are created and destroyed along the way, and
 * rebuildSources() does so just when the list to show differs from the one on screen. The spinner
 * is painted by the card itself over an empty slot in the header.
 */
#include "platform/src/overlay/overlay_answer_card.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "platform/src/overlay/overlay_capsule_layout.h"
#include "platform/src/overlay/overlay_font_weight.h"

namespace orvane::platform {

namespace {

constexpr int kIconButtonSize = 24;
constexpr double kIconGlyphSize = 11;
constexpr int kMiniSpinnerSize = 12;
constexpr int kHeaderMinimumGap = 20;
constexpr double kQuestionSize = 10;
constexpr qint64 kQuestionWeight = 500;
constexpr double kDomainSize = 9;
constexpr double kLinkGlyphSize = 9;
constexpr double kArrowGlyphSize = 8;
constexpr double kSourceTextInset = 16;
constexpr double kSourceTextSpacing = 1;
constexpr double kDividerOpacity = 0.25;

// Both text roles get the colour, so it applies whichever of the two a widget paints with. The
// other palette entries are kept.
void colour(QWidget& widget, const QColor& color) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::WindowText, color);
  colours.setColor(QPalette::Text, color);
  widget.setPalette(colours);
}

QLabel* plainLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // Answer texts come from outside: never read as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

// Skips an equal text, so a repeated showAnswer() does not reset the label's contents.
void setIfChanged(QLabel& label, const QString& text) {
  if (label.text() != text)
    label.setText(text);
}

}  // namespace

OverlayScrollArea::OverlayScrollArea(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content follows the viewport's width, which makes the answer wrap instead of running out
  // sideways; with the horizontal bar off there would be no bar to reach it.
  setWidgetResizable(true);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
}

// The base handler is left out on purpose: it ignores the event, which would then travel on to the
// parent widget.
void OverlayScrollArea::mousePressEvent(QMouseEvent* event) {
  event->accept();
}

// Fonts and colours are copied out of the tokens, so the row keeps no reference to them. The full
// address appears only as the tooltip; the row itself shows title and domain.
OverlaySourceRow::OverlaySourceRow(OverlayAnswerContent::Source source,
                                   const OverlayCapsuleTokens& tokens, QWidget* parent)
    : QAbstractButton(parent),
      source_(std::move(source)),
      titleFont_(tokens.overlayTitleFont()),
      domainFont_(overlayFont(kDomainSize, 400)),
      accent_(tokens.palette.accent),
      domainColor_(tokens.palette.text3) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setToolTip(source_.url);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize OverlaySourceRow::sizeHint() const {
  // Each line is rounded up on its own, as paintEvent() does for the title: heights of 14.2 and
  // 10.6 give 15 + 1 + 11 = 27. The vertical policy is Fixed, so this is the row's real height,
  // while the width of 100 is only a starting hint.
  const double height = std::ceil(QFontMetricsF(titleFont_).height()) + kSourceTextSpacing +
                        std::ceil(QFontMetricsF(domainFont_).height());
  return {100, static_cast<int>(std::ceil(height))};
}

void OverlaySourceRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor accent = isDown() ? accent_.darker(120) : accent_;
  const double titleH = std::ceil(QFontMetricsF(titleFont_).height());
  paintOverlaySymbol(painter, OverlaySymbol::link, QRectF(0, 0, kLinkGlyphSize + 2, titleH),
                     kLinkGlyphSize, accent, true);
  // Leaves room for the link glyph on the left and the arrow on the right. In a row 300 wide the
  // text gets 268 and ends at 284, 6 before the arrow's box at 290.
  const double textW = width() - kSourceTextInset - kArrowGlyphSize - 8;
  painter.setFont(titleFont_);
  painter.setPen(accent);
  painter.drawText(QRectF(kSourceTextInset, 0, textW, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(titleFont_).elidedText(source_.title, Qt::ElideRight, textW));
  painter.setFont(domainFont_);
  painter.setPen(domainColor_);
  painter.drawText(QRectF(kSourceTextInset, titleH + kSourceTextSpacing, textW,
                          height() - titleH - kSourceTextSpacing),
                   Qt::AlignLeft | Qt::AlignTop,
                   QFontMetricsF(domainFont_).elidedText(source_.domain, Qt::ElideRight, textW));
  paintOverlaySymbol(painter, OverlaySymbol::arrowUpRight,
                     QRectF(width() - kArrowGlyphSize - 2, 0, kArrowGlyphSize + 2, titleH),
                     kArrowGlyphSize, accent, true);
}

// The model is held by reference and must outlive the card. The phase function is called at each
// spinner paint, so it must stay callable as long.
OverlayAnswerCard::OverlayAnswerCard(OverlayViewModel& model, std::function<double()> spinnerPhase,
                                     QWidget* parent)
    : QWidget(parent), model_(model), spinnerPhase_(std::move(spinnerPhase)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  auto* header = new QHBoxLayout();
  // Holds the spinner's place in the header and paints nothing; hiding it lets the title move to
  // the left edge.
  spinnerSlot_ = new QWidget(this);
  spinnerSlot_->setFixedSize(kMiniSpinnerSize, kMiniSpinnerSize);
  title_ = plainLabel(this);
  save_ = new OverlayIconButton(QSize(kIconButtonSize, kIconButtonSize), this);
  copy_ = new OverlayIconButton(QSize(kIconButtonSize, kIconButtonSize), this);
  header->addWidget(spinnerSlot_);
  header->addWidget(title_);
  header->addSpacing(kHeaderMinimumGap);
  header->addStretch(1);
  header->addWidget(save_);
  header->addWidget(copy_);
  // The header must stay the column's first item, because showAnswer() finds it again with
  // itemAt(0).
  column->addLayout(header);

  question_ = plainLabel(this);
  column->addWidget(question_);

  scroll_ = new OverlayScrollArea(this);
  auto* inner = new QWidget(scroll_);
  auto* stack = new QVBoxLayout(inner);
  stack->setContentsMargins(0, 0, 0, 0);
  body_ = plainLabel(inner);
  body_->setWordWrap(true);
  body_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  stack->addWidget(body_);
  divider_ = new QWidget(inner);
  divider_->setFixedHeight(1);
  divider_->setAutoFillBackground(true);
  stack->addWidget(divider_);
  // The rows have a layout of their own, so they can come and go without disturbing the divider
  // above or the stretch below.
  sourcesLayout_ = new QVBoxLayout();
  sourcesLayout_->setContentsMargins(0, 0, 0, 0);
  stack->addLayout(sourcesLayout_);
  // Takes up spare height, keeping a short answer at the top of the viewport.
  stack->addStretch(1);
  scroll_->setWidget(inner);
  // setWidget() makes the content paint its own background; the card shows through instead.
  inner->setAutoFillBackground(false);
  // The scroll area alone has a stretch factor, so it absorbs height changes while header,
  // question and footer keep theirs.
  column->addWidget(scroll_, 1);

  footer_ = new QWidget(this);
  auto* links = new QHBoxLayout(footer_);
  links->setContentsMargins(0, 0, 0, 0);
  toggle_ = new OverlayTextButton(footer_);
  stop_ = new OverlayTextButton(footer_);
  recover_ = new OverlayTextButton(footer_);
  retry_ = new OverlayTextButton(footer_);
  for (QWidget* link : std::initializer_list<QWidget*>{toggle_, stop_, recover_, retry_})
    links->addWidget(link);
  links->addStretch(1);
  column->addWidget(footer_);

  connect(save_, &QAbstractButton::clicked, this, [this] { report(QStringLiteral("save")); });
  connect(copy_, &QAbstractButton::clicked, this, [this] { report(QStringLiteral("copy")); });
  // The Stop link goes out under the action name "cancel".
  connect(stop_, &QAbstractButton::clicked, this, [this] { report(QStringLiteral("cancel")); });
  connect(recover_, &QAbstractButton::clicked, this, [this] { report(QStringLiteral("recover")); });
  connect(retry_, &QAbstractButton::clicked, this, [this] { report(QStringLiteral("retry")); });
  connect(toggle_, &QAbstractButton::clicked, this, [this] {
    // The model holds a single expanded id, so opening this answer's sources replaces any other
    // answer's, and a second click clears it. The card changes nothing itself here; the id takes
    // effect when showAnswer() next reads it.
    const std::optional<QString>& open = model_.expandedSourceAnswerId();
    model_.setExpandedSourceAnswerId(open && *open == answerId_ ? std::nullopt
                                                                : std::optional(answerId_));
  });
}

void OverlayAnswerCard::showAnswer(const OverlayAnswerContent& answer) {
  const OverlayCapsuleTokens& t = model_.tokens();
  const OverlayCapsuleMetrics& m = t.metrics;
  answerId_ = answer.id;
  running_ = answer.running();
  // These casts rely on the layout types and order set up in the constructor; spacings are set
  // here so that they follow the current tokens.
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->setSpacing(static_cast<int>(m.spacing.s));
  static_cast<QHBoxLayout*>(column->itemAt(0)->layout())->setSpacing(static_cast<int>(m.spacing.s));
  static_cast<QHBoxLayout*>(column->itemAt(0)->layout())
      ->setContentsMargins(0, 0, static_cast<int>(m.layout.trailingControlReserve), 0);
  static_cast<QVBoxLayout*>(body_->parentWidget()->layout())
      ->setSpacing(static_cast<int>(m.spacing.s));
  footer_->layout()->setSpacing(static_cast<int>(m.spacing.m));

  // The card is as wide as the capsule's content beside the status glyph.
  const double cardWidth = m.sizing.draftCapsuleWidth - 2 * m.spacing.l -
                           OverlayCapsuleLayout::kStatusGlyphWidth - m.spacing.m;
  const QFont titleFont = t.overlayTitleFont();
  spinnerSlot_->setVisible(running_);
  // What remains for the title after the reserve, both buttons, the minimum gap and the spacings.
  // With a card width of 300, a reserve of 24 and a spacing of 8 that is 300 - 24 - 48 - 20 - 24 =
  // 184, or 164 while the spinner and its spacing take another 20.
  const double titleRoom = cardWidth - m.layout.trailingControlReserve - 2 * kIconButtonSize -
                           kHeaderMinimumGap - 3 * m.spacing.s -
                           (running_ ? kMiniSpinnerSize + m.spacing.s : 0);
  title_->setFont(titleFont);
  colour(*title_, t.palette.text);
  // A QLabel does not shorten its text, and a long title would widen the header's minimum size.
  // The room is held at 0 or more in case the metrics leave none.
  setIfChanged(*title_, QFontMetricsF(titleFont).elidedText(answer.title, Qt::ElideRight,
                                                            std::max(0.0, titleRoom)));

  const QColor quaternary = overlayHierarchicalColor(t.palette.text, 3);
  save_->setLook({OverlaySymbol::textBadgePlus, kIconGlyphSize, true, t.palette.text2, quaternary});
  save_->setEnabled(answer.canSave());
  save_->setToolTip(answer.label(QStringLiteral("agentSave")));
  copy_->setLook({OverlaySymbol::docOnDoc, kIconGlyphSize, true, t.palette.text2, quaternary});
  // Copy works on partial text too, while streaming or after a failure; Save waits for a completed
  // answer.
  copy_->setEnabled(!answer.text.isEmpty());
  copy_->setToolTip(answer.label(QStringLiteral("agentCopy")));

  const QFont questionFont = overlayFont(kQuestionSize, kQuestionWeight);
  question_->setFont(questionFont);
  colour(*question_, t.palette.text3);
  setIfChanged(*question_,
               QFontMetricsF(questionFont).elidedText(answer.question, Qt::ElideRight, cardWidth));

  body_->setFont(t.overlaySubtitleFont());
  colour(*body_, answer.text.isEmpty() ? t.palette.text3 : t.palette.text);
  // Until there is answer text the message stands in, in the dimmer colour; Copy is disabled then,
  // since the message is not the answer.
  setIfChanged(*body_, answer.text.isEmpty() ? answer.message : answer.text);

  const std::optional<QString>& open = model_.expandedSourceAnswerId();
  const bool expanded = open && *open == answer.id;
  rebuildSources(answer, expanded);

  const bool hasSources = !answer.sources.isEmpty();
  // A completed answer without sources has no link to offer, so the footer gives its height to the
  // body. Stop and Retry never show together, as a status cannot be both running and failed.
  footer_->setVisible(hasSources || running_ || answer.isFailed());
  toggle_->setVisible(hasSources);
  toggle_->setLook(answer.sourcesLabel, titleFont, t.palette.accent,
                   expanded ? OverlaySymbol::chevronUp : OverlaySymbol::chevronDown);
  stop_->setVisible(running_);
  stop_->setLook(answer.label(QStringLiteral("agentStop")), titleFont, t.palette.accent);
  recover_->setVisible(answer.isFailed() && answer.recoverable);
  recover_->setLook(answer.label(QStringLiteral("agentRecover")), titleFont, t.palette.accent);
  retry_->setVisible(answer.isFailed());
  retry_->setLook(answer.label(QStringLiteral("agentRetry")), titleFont, t.palette.accent);
  update();
}

void OverlayAnswerCard::rebuildSources(const OverlayAnswerContent& answer, bool expanded) {
  const QList<OverlayAnswerContent::Source> wanted =
      expanded ? answer.sources : QList<OverlayAnswerContent::Source>();
  divider_->setVisible(expanded);
  QPalette line = divider_->palette();
  QColor shade = model_.tokens().palette.text;
  shade.setAlphaF(static_cast<float>(kDividerOpacity));
  line.setColor(QPalette::Window, shade);
  divider_->setPalette(line);
  // Returning here keeps the existing buttons during streaming; a row replaced between press and
  // release would lose its click. The divider is updated first, so it follows the tokens even when
  // the rows stay.
  if (wanted == shownSources_)
    return;
  for (OverlaySourceRow* row : rows_) {
    sourcesLayout_->removeWidget(row);
    row->hide();
    // Deletion waits for the event loop because this may run inside the row's own clicked signal.
    // Hiding it at once keeps the old row from showing beside the new ones meanwhile.
    row->deleteLater();
  }
  rows_.clear();
  for (const OverlayAnswerContent::Source& source : wanted) {
    auto* row = new OverlaySourceRow(source, model_.tokens(), body_->parentWidget());
    connect(row, &QAbstractButton::clicked, this,
            [this, url = source.url] { report(QStringLiteral("source"), url); });
    sourcesLayout_->addWidget(row);
    rows_.append(row);
  }
  shownSources_ = wanted;
}

// Does nothing when no handler is set. Only a source row passes an address.
void OverlayAnswerCard::report(const QString& action, const std::optional<QString>& url) {
  if (model_.onAnswerAction)
    model_.onAnswerAction(answerId_, action, url);
}

void OverlayAnswerCard::paintEvent(QPaintEvent*) {
  // Nothing here schedules the animation: each repaint draws one phase, and further frames need
  // further updates from outside.
  if (!running_ || !spinnerSlot_->isVisible())
    return;
  QPainter painter(this);
  // The slot is a direct child, so its geometry is already in the card's coordinates. It fills no
  // background, so what the card paints beneath it stays visible.
  paintOverlaySpinner(painter, QRectF(spinnerSlot_->geometry()), kMiniSpinnerSize,
                      overlayHierarchicalColor(model_.tokens().palette.text, 1), spinnerPhase_());
}

}  // namespace orvane::platform
