/*
 * Builds the voice assistant step as one column: title, overview, a strip with the shortcut keys
 * or a keyboard symbol, two example cards and a footer. The constructor creates the labels without
 * texts and notes each card label with its string key in cardTexts_; refresh() fills in the texts
 * and picks the form of the strip, so it has to run before there is anything to read. On a resize
 * the width is weighed against the text scale, and placeCards() sets the cards side by side or
 * stacked.
 */
#include "ui/features/onboarding/voice_assistant_guide_step.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QResizeEvent>

#include "ui/features/onboarding/guide_key_caps.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/symbol_icon.h"
#include "ui/kit/widgets/wrap_layout.h"

namespace orvane {

namespace {

constexpr qreal kTitleSize = 24;
constexpr int kCardGap = 16;
constexpr int kStripGap = 18;
// This floor and the next one keep the blocks of two cards side by side level, as long as both
// texts fit within them.
constexpr int kDescriptionMinHeight = 29;
constexpr int kExamplesMinHeight = 98;
constexpr int kExampleGap = 9;
constexpr qreal kTextScaleProbe = 13;

// The strings are lookup keys and symbol names, not shown texts. The last field, leadInKey, is
// left out here and stays null, so this card gets no lead-in line above its examples.
const AssistantFeatureCard kTasks{
    "guide-assistant-tasks",
    "checklist",
    "onboardingAssistantTasksTitle",
    "onboardingAssistantTasksDescription",
    {"onboardingAssistantTaskExample", "onboardingAssistantReminderExample"},
    "checkmark.circle",
    "onboardingAssistantTasksResult"};
const AssistantFeatureCard kSearch{"guide-assistant-search",
                                   "globe",
                                   "onboardingAssistantSearchTitle",
                                   "onboardingAssistantSearchDescription",
                                   {"onboardingAssistantSearchExample"},
                                   "doc.on.doc",
                                   "onboardingAssistantSearchResult",
                                   "onboardingAssistantTrySaying"};

}  // namespace

const AssistantFeatureCard& assistantTasksCard() {
  return kTasks;
}
const AssistantFeatureCard& assistantSearchCard() {
  return kSearch;
}

// Dividing by the scale gives the width as it would count at normal text size, so larger text
// stacks the cards earlier. A width of 600 is side by side at scale 1, but at 1.25 it counts as
// 480 and stacks; exactly 520 stays side by side. The floor of 0.01 rules out a division by zero.
bool assistantCardsStack(int width, qreal textScaleFactor) {
  return width / std::max(textScaleFactor, 0.01) < VoiceAssistantGuideStep::kStackBelow;
}

VoiceAssistantGuideStep::VoiceAssistantGuideStep(const Theme& theme, QWidget* parent)
    : GuideStepView(theme, parent) {
  setObjectName(QStringLiteral("onboarding-step-assistant"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  title_ =
      new GuideLabel(theme, guideTitleSpec(kTitleSize), &GuideStyle::foreground, Qt::AlignHCenter);
  overview_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption),
                             &GuideStyle::secondaryText, Qt::AlignHCenter);
  column->addWidget(title_);
  column->addWidget(overview_);
  column->addSpacing(kStripGap);

  auto* strip = new QWidget();
  auto* wrap = new WrapLayout(16, 8, true, strip);
  caps_ = new GuideKeyCaps(theme, {}, true);
  keyboard_ =
      new SymbolIcon(theme, QStringLiteral("keyboard"), 24, guideColor(theme, &GuideStyle::accent));
  auto* texts = new QWidget();
  auto* textColumn = new QVBoxLayout(texts);
  textColumn->setContentsMargins(0, 0, 0, 0);
  textColumn->setSpacing(2);
  action_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::captionStrong),
                           &GuideStyle::foreground, Qt::AlignHCenter);
  hint_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption).withSize(12),
                         &GuideStyle::secondaryText, Qt::AlignHCenter);
  textColumn->addWidget(action_);
  textColumn->addWidget(hint_);
  wrap->addWidget(caps_);
  wrap->addWidget(keyboard_);
  wrap->addWidget(texts);
  column->addWidget(strip);
  column->addSpacing(kStripGap);

  grid_ = new QGridLayout();
  grid_->setSpacing(kCardGap);
  const AssistantFeatureCard* specs[] = {&kTasks, &kSearch};
  for (int i = 0; i < 2; ++i) {
    const AssistantFeatureCard& spec = *specs[i];
    auto* card = new GuideCardBox(theme);
    card->setObjectName(QString::fromLatin1(spec.key));
    // Ignored takes the width of the card's content out of the grid's sums, so the equal column
    // stretches give two equal cards even when one has longer texts.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* body = new QVBoxLayout(card);
    body->setContentsMargins(16, 14, 16, 14);
    body->setSpacing(10);
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addStretch(1);
    header->addWidget(new SymbolIcon(theme, QString::fromLatin1(spec.symbol), 20,
                                     guideColor(theme, &GuideStyle::accent)));
    auto* title = new GuideLabel(theme, guideTextSpec(GuideTextRole::captionStrong).withSize(14),
                                 &GuideStyle::foreground);
    header->addWidget(title);
    header->addStretch(1);
    // refresh() writes only the card texts listed in cardTexts_, so a label added to a card needs
    // its own entry or it stays blank.
    cardTexts_.append({title, QString::fromLatin1(spec.titleKey)});
    body->addLayout(header);
    auto* description = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption).withSize(12),
                                       &GuideStyle::secondaryText, Qt::AlignHCenter);
    description->setMinimumHeight(kDescriptionMinHeight);
    cardTexts_.append({description, QString::fromLatin1(spec.descriptionKey)});
    body->addWidget(description);
    auto* examples = new GuideCardBox(theme, [](const GuideStyle& s) {
      return BoxStyle{withAlphaF(s.accent(), 0.06), 8, false, Qt::transparent, 0, {}};
    });
    examples->setMinimumHeight(kExamplesMinHeight);
    auto* exampleColumn = new QVBoxLayout(examples);
    exampleColumn->setContentsMargins(12, 10, 12, 10);
    exampleColumn->setSpacing(kExampleGap);
    if (spec.leadInKey) {
      auto* leadIn = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption).withSize(11),
                                    &GuideStyle::secondaryText);
      cardTexts_.append({leadIn, QString::fromLatin1(spec.leadInKey)});
      exampleColumn->addWidget(leadIn);
    }
    for (const char* key : spec.exampleKeys) {
      auto* example =
          new GuideLabel(theme, guideTextSpec(GuideTextRole::caption).withLineHeight(1.5),
                         &GuideStyle::foreground);
      cardTexts_.append({example, QString::fromLatin1(key)});
      exampleColumn->addWidget(example);
    }
    exampleColumn->addStretch(1);
    // The box takes the spare height, so the result line rests at the bottom of the card and the
    // lines of two cards side by side stay level.
    body->addWidget(examples, 1);
    auto* result = new QHBoxLayout();
    result->setSpacing(6);
    result->addStretch(1);
    result->addWidget(new SymbolIcon(theme, QString::fromLatin1(spec.resultSymbol), 13,
                                     guideColor(theme, &GuideStyle::secondaryText)),
                      0, Qt::AlignVCenter);
    auto* resultText = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption).withSize(12),
                                      &GuideStyle::secondaryText);
    cardTexts_.append({resultText, QString::fromLatin1(spec.resultKey)});
    result->addWidget(resultText);
    result->addStretch(1);
    body->addLayout(result);
    cards_[i] = card;
  }
  column->addLayout(grid_);
  // Comes on top of the column's spacing of 8, so the footer ends up 14 below the cards.
  column->addSpacing(14 - 8);
  footer_ = new GuideLabel(theme, guideTextSpec(GuideTextRole::caption).withSize(12),
                           &GuideStyle::secondaryText, Qt::AlignHCenter);
  column->addWidget(footer_);
  // By now the grid belongs to the column, so adding the cards to it also makes this widget their
  // parent. Side by side is only the start; each resize decides again.
  placeCards(false);
}

void VoiceAssistantGuideStep::placeCards(bool stacked) {
  // stacked_ starts as false, so without placed_ the constructor's placeCards(false) would return
  // here and the cards would never enter the grid. Later the check spares the layout a rebuild on
  // resizes that do not change the arrangement.
  if (placed_ && stacked == stacked_)
    return;
  placed_ = true;
  stacked_ = stacked;
  grid_->removeWidget(cards_[0]);
  grid_->removeWidget(cards_[1]);
  grid_->addWidget(cards_[0], 0, 0);
  if (stacked)
    grid_->addWidget(cards_[1], 1, 0);
  else
    grid_->addWidget(cards_[1], 0, 1);
  grid_->setColumnStretch(0, 1);
  // When stacked, the second column is empty and must lose its stretch, or it would keep half of
  // the width.
  grid_->setColumnStretch(1, stacked ? 0 : 1);
}

void VoiceAssistantGuideStep::resizeEvent(QResizeEvent* event) {
  const qreal scale = theme().textPixels(kTextScaleProbe) / kTextScaleProbe;
  placeCards(assistantCardsStack(event->size().width(), scale));
  GuideStepView::resizeEvent(event);
}

void VoiceAssistantGuideStep::refresh(const GuideInputs& inputs) {
  const AppL10n& l10n = inputs.l10n;
  title_->setText(l10n.string(QStringLiteral("onboardingAssistantTitle")));
  overview_->setText(l10n.string(QStringLiteral("onboardingAssistantOverview")));
  // An empty list means that quick capture has no keys to show: the keyboard symbol then takes the
  // place of the caps, and the action and hint lines switch to their texts for an unset shortcut.
  const QStringList caps = inputs.keyCaps(ShortcutIntent::quickCapture);
  if (caps_->labels() != caps)
    caps_->setLabels(caps);
  caps_->setVisible(!caps.isEmpty());
  keyboard_->setVisible(caps.isEmpty());
  action_->setText(l10n.string(caps.isEmpty()
                                   ? QStringLiteral("onboardingAssistantShortcutUnset")
                                   : QStringLiteral("onboardingAssistantShortcutAction")));
  hint_->setText(l10n.string(caps.isEmpty() ? QStringLiteral("onboardingAssistantShortcutSetupHint")
                                            : QStringLiteral("onboardingAssistantShortcutHint")));
  for (const auto& [label, key] : cardTexts_)
    label->setText(l10n.string(key));
  footer_->setText(l10n.string(QStringLiteral("onboardingAssistantFooter")));
}

}  // namespace orvane
