/*
 * Shows one agent answer as a page: a header, a card with the answer and its sources, and a row of
 * buttons. The constructor builds the fixed widgets once, and rebuild() then fills them from
 * answer_, which setAnswer() replaces as a whole. Source rows and buttons vary in number, so each
 * rebuild creates them anew. Presses go out through send() or remove(), which start a task and do
 * not wait for it; the page changes only when a new answer is set.
 */
#include "ui/features/agent/answer_detail_view.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/src/agent/agent_answer_controller.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/features/agent/answer_actions.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/selectable_text.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/wrap_layout.h"

namespace orvane {

namespace {

constexpr int kCardPadding = 24;
constexpr qreal kCardRadius = 12;
constexpr int kButtonGap = 12;
constexpr int kButtonLineGap = 8;
constexpr int kSpinnerSize = 16;

Logger answerLog() {
  return Logger(QStringLiteral("orvane.ui.agent"));
}

// The answer's card: the panel colour with a one-pixel border.
class AnswerCard : public ThemedWidget {
 public:
  using ThemedWidget::ThemedWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors().line, 1));
    painter.setBrush(colors().panel);
    // The pen is centred on the path, so insetting by half a pixel keeps the whole one-pixel
    // border inside the widget. A card 100 wide is outlined from 0.5 to 99.5; without the inset
    // the outer half of the line would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius,
                            kCardRadius);
  }
};

// The progress mark beside "Searching the web…": a still three-quarter ring.
class ProgressRing : public ThemedWidget {
 public:
  explicit ProgressRing(const Theme& theme, QWidget* parent = nullptr)
      : ThemedWidget(theme, parent) {
    setFixedSize(kSpinnerSize, kSpinnerSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colors().inkMuted, 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arc angles in sixteenths of a degree, with negative spans running clockwise. The
    // arc starts at the top (90) and sweeps 270 degrees to the left side, leaving the upper left
    // quarter open. The 1.5 inset leaves a 13-pixel circle in the 16-pixel widget, so the 2-pixel
    // pen, reaching 1 pixel outwards, stays clear of the edge.
    painter.drawArc(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 90 * 16, -270 * 16);
  }
};

// A source: its title, its domain below, and an open mark at the end.
class SourceRow : public HoverPressable {
 public:
  SourceRow(const Theme& theme, const AnswerSource& source, std::function<void()> open,
            QWidget* parent)
      : HoverPressable(theme, parent) {
    // A scale of 1 keeps the row at full size while it is pressed.
    setPressedScale(1);
    setOnTap(std::move(open));
    setSemanticLabel(source.title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new TextBlockView(
        theme, source.title, OrvaneTextRole::rowTitle, [](const OrvaneColors& c) { return c.ink; },
        this);
    auto* domain = new TextBlockView(
        theme, source.domain, OrvaneTextRole::rowDetail,
        [](const OrvaneColors& c) { return c.inkMuted; }, this);
    for (QWidget* part : {static_cast<QWidget*>(title), static_cast<QWidget*>(domain)}) {
      // Lets presses and hovering over the texts reach the row itself, so the whole row acts as
      // one target. The mark at the end gets the same treatment.
      part->setAttribute(Qt::WA_TransparentForMouseEvents);
      texts->addWidget(part);
    }
    row->addLayout(texts, 1);
    auto* mark = new SymbolIcon(
        theme, QStringLiteral("square.and.arrow.up"), 16,
        [](const OrvaneColors& c) { return c.inkTertiary; }, SymbolWeight::regular, this);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(mark, 0, Qt::AlignVCenter);
  }
};

}  // namespace

AnswerDetailView::AnswerDetailView(const Theme& theme, AppContext& context, AgentAnswer answer,
                                   std::function<void()> back, QWidget* parent)
    : ConsolePage({}, parent),
      theme_(theme),
      context_(context),
      answer_(std::move(answer)),
      backAction_(std::move(back)) {
  setObjectName(QStringLiteral("answer-detail"));
  auto* top = new QWidget;
  auto* topColumn = new QVBoxLayout(top);
  topColumn->setContentsMargins(0, 0, 0, 0);
  topColumn->setSpacing(16);
  // Uses backAction_ because the back parameter has already been moved from. The label stays empty
  // until rebuild() sets it.
  back_ = new OrvaneGhostButton(
      theme, {}, backAction_,
      OrvaneGhostButton::Options{false, false, QStringLiteral("chevron.left")}, top);
  back_->setObjectName(QStringLiteral("answer-back"));
  topColumn->addWidget(back_, 0, Qt::AlignLeft);
  stage_ = new PageStage(theme, PageStage::Options{}, top);
  topColumn->addWidget(stage_);
  addSection(top);

  card_ = new AnswerCard(theme);
  card_->setObjectName(QStringLiteral("answer-card"));
  auto* cardColumn = new QVBoxLayout(card_);
  cardColumn->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  // The card adds no spacing of its own: each optional block carries its gap as an inner margin,
  // so a hidden block takes its gap away with it.
  cardColumn->setSpacing(0);
  progress_ = new QWidget(card_);
  progress_->setObjectName(QStringLiteral("answer-progress"));
  auto* progressRow = new QHBoxLayout(progress_);
  progressRow->setContentsMargins(0, 0, 0, 16);
  progressRow->setSpacing(8);
  progressRow->addWidget(new ProgressRing(theme, progress_), 0, Qt::AlignVCenter);
  progressText_ = new TextBlockView(theme, {}, progress_);
  progressRow->addWidget(progressText_, 1, Qt::AlignVCenter);
  cardColumn->addWidget(progress_);
  // The box exists for its 12-pixel bottom margin. Hiding only the error text would leave that
  // margin in the card.
  errorBox_ = new QWidget(card_);
  auto* errorColumn = new QVBoxLayout(errorBox_);
  errorColumn->setContentsMargins(0, 0, 0, 12);
  error_ = new TextBlockView(theme, {}, errorBox_);
  error_->setObjectName(QStringLiteral("answer-error"));
  errorColumn->addWidget(error_);
  cardColumn->addWidget(errorBox_);
  text_ = new SelectableText(theme, QString(), OrvaneTextRole::bodyReading, card_);
  text_->setObjectName(QStringLiteral("answer-text"));
  cardColumn->addWidget(text_);
  sources_ = new QWidget(card_);
  sources_->setObjectName(QStringLiteral("answer-sources"));
  auto* sourcesColumn = new QVBoxLayout(sources_);
  sourcesColumn->setContentsMargins(0, 20, 0, 0);
  sourcesColumn->setSpacing(8);
  auto* divider = new QFrame(sources_);
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  sourcesColumn->addWidget(divider);
  sourcesHeading_ = new TextBlockView(theme, {}, sources_);
  sourcesColumn->addWidget(sourcesHeading_);
  sourceRows_ = new QVBoxLayout;
  sourceRows_->setSpacing(0);
  sourcesColumn->addLayout(sourceRows_);
  cardColumn->addWidget(sources_);
  // A plain QFrame does not follow the theme, so its palette is set by hand, once now and again on
  // each theme change. With the divider as the connection's context, the lambda cannot run after
  // the divider is gone.
  const auto paintDivider = [divider, &theme] {
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, theme.colors().hairline);
    divider->setPalette(palette);
  };
  paintDivider();
  connect(&theme, &Theme::changed, divider, paintDivider);
  addSection(card_);

  actions_ = new QWidget;
  actions_->setObjectName(QStringLiteral("answer-actions"));
  // Given actions_ as its parent, the layout installs itself there; rebuild() and buttons() reach
  // it through actions_->layout().
  new WrapLayout(kButtonGap, kButtonLineGap, false, actions_);
  addSection(actions_);
  // Has to come last, since it uses the widgets and layouts created above.
  rebuild();
}

AnswerDetailView::~AnswerDetailView() = default;

// Replaces the answer as a whole; nothing of the earlier one is merged in.
void AnswerDetailView::setAnswer(AgentAnswer answer) {
  answer_ = std::move(answer);
  rebuild();
}

// Walks the layout and not the children of actions_, because buttons replaced by rebuild() remain
// children until their deferred deletion. The layout holds only the current ones, in display
// order.
QList<HoverPressable*> AnswerDetailView::buttons() const {
  QList<HoverPressable*> shown;
  for (int i = 0; i < actions_->layout()->count(); ++i)
    if (auto* button = qobject_cast<HoverPressable*>(actions_->layout()->itemAt(i)->widget()))
      shown << button;
  return shown;
}

QList<HoverPressable*> AnswerDetailView::sourceRows() const {
  QList<HoverPressable*> rows;
  for (int i = 0; i < sourceRows_->count(); ++i)
    if (auto* row = qobject_cast<HoverPressable*>(sourceRows_->itemAt(i)->widget()))
      rows << row;
  return rows;
}

// Brings the page in line with answer_, and can be run any number of times. Texts are fetched from
// the localization on each run, so a changed language shows at the next rebuild.
void AnswerDetailView::rebuild() {
  const AppL10n l10n = context_.l10n();
  // Any mode other than web gets the direct title and the generating text.
  const bool web = answer_.mode == agent_modes::web;
  back_->setLabel(l10n.string(QStringLiteral("agentBack")));
  stage_->setTitle(l10n.string(web ? QStringLiteral("agentWeb") : QStringLiteral("agentDirect")));
  stage_->setSubtitle(answer_.request.transcript);

  progress_->setVisible(answer_.isRunning());
  progressText_->setStyledText(
      l10n.string(web ? QStringLiteral("agentSearching") : QStringLiteral("agentGenerating")),
      textSpec(OrvaneTextRole::body), [](const OrvaneColors& c) { return c.inkSecondary; });
  errorBox_->setVisible(answer_.errorKey.has_value());
  error_->setStyledText(answer_.errorKey ? l10n.string(*answer_.errorKey) : QString(),
                        textSpec(OrvaneTextRole::body),
                        [](const OrvaneColors& c) { return c.inkTertiary; });
  text_->setVisible(!answer_.text.isEmpty());
  // Unchanged text is left alone, so a rebuild for another reason, such as a new status, does not
  // replace the widget's contents.
  if (text_->toPlainText() != answer_.text)
    text_->setPlainTextKeepingStyle(answer_.text);

  sources_->setVisible(!answer_.sources.isEmpty());
  sourcesHeading_->setStyledText(
      l10n.string(QStringLiteral("agentSources")) + QStringLiteral(" · ") +
          QString::number(answer_.sources.size()),
      textSpec(OrvaneTextRole::eyebrow), [](const OrvaneColors& c) { return c.inkMuted; });
  while (QLayoutItem* item = sourceRows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const AnswerSource& source : answer_.sources) {
    // The row keeps its own copy of the URL, since source refers into answer_.sources, which the
    // next setAnswer() replaces.
    auto* row = new SourceRow(
        theme_, source, [this, url = source.url] { send(QStringLiteral("source"), url); },
        sources_);
    row->setObjectName(QStringLiteral("answer-source"));
    sourceRows_->addWidget(row);
  }

  QLayout* actions = actions_->layout();
  // takeAt() gives up the layout item but leaves the widget with its parent, so the two are
  // disposed of separately. deleteLater() keeps a button alive until control is back in the event
  // loop, even if its own press led to this rebuild.
  while (QLayoutItem* item = actions->takeAt(0)) {
    if (QWidget* widget = item->widget())
      widget->deleteLater();
    delete item;
  }
  for (const AnswerButton& spec : answerButtons(answer_)) {
    HoverPressable* button = nullptr;
    std::function<void()> press;
    // A disabled button is made by passing on an empty press function; no separate flag is set. In
    // the enabled case the action is copied into the lambda, because spec belongs to a list that
    // ends with this loop.
    if (spec.enabled)
      press = spec.action.isEmpty()
                  ? std::function<void()>([this] { remove(); })
                  : std::function<void()>([this, action = spec.action] { send(action); });
    if (spec.action.isEmpty())
      button = new OrvaneGhostButton(theme_, l10n.string(spec.key), press,
                                     OrvaneGhostButton::Options{false, true, {}}, actions_);
    else
      button = new OrvaneSecondaryButton(theme_, l10n.string(spec.key), press, false, actions_);
    // The message key makes the name independent of the language: stop is "agent-button-agentStop"
    // whatever its label says.
    button->setObjectName(QStringLiteral("agent-button-") + spec.key);
    actions->addWidget(button);
  }
}

// Reads answer_.id at the time of the press, so the action goes to the answer shown then. The url
// is filled in by source rows alone; the buttons leave it empty. A failure of the detached task
// goes to the log with the given text.
void AnswerDetailView::send(const QString& action, std::optional<QString> url) {
  detach(context_.coordinator().handleAnswerAction(OverlayAnswerAction{answer_.id, action, url}),
         answerLog(), QStringLiteral("an answer action failed"));
}

// Leaves the view as it is: the answer stays on the page until the owner reacts to the deletion.
void AnswerDetailView::remove() {
  detach(context_.coordinator().answerController().remove(answer_.id), answerLog(),
         QStringLiteral("deleting an answer failed"));
}

}  // namespace orvane
